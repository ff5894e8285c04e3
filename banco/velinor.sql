/*
  Velinor: schema of an empty database.

  Run by banco/cria_banco.sh, which writes the CREATE DATABASE statement
  (dialect 3, default character set UTF8) before this text.

  Conventions:
  - every column name starts with its type letter: n number, c text, d date;
  - plain identifiers, so any statement matches them whatever case it uses;
  - every key "ncodigo" is given by a generator in a BEFORE INSERT trigger
    when the insert leaves it null;
  - references refuse the delete of a row still in use (SQLCODE -530),
    except the grades and absences of an enrollment, deleted with it;
  - the rows the system needs (school 1, teacher 0, settings 1, periods 5,
    6 and 7) come with the database and cannot be deleted (SQLCODE -836);
  - the rules of a class (an enrollment is "Cursando" only in a class "Em
    andamento") are kept by triggers, whoever writes; a refusal is an
    exception of the schema (SQLCODE -836), its text between "{ini}" marks.
*/

set sql dialect 3;
set autoddl on;

/* ------------------------------------------------------------------ */
/* Tables                                                             */
/* ------------------------------------------------------------------ */

create table alunos (
  ncodigo            integer not null,
  cnome              varchar(60),
  crg                varchar(20),
  cra                varchar(60),
  cdata_nasc         varchar(20),
  csexo              varchar(60),
  cendereco          varchar(100),
  ccidade            varchar(60),
  cuf                varchar(2),
  cfone              varchar(20),
  cemail             varchar(60),
  cpai               varchar(150),
  cmae               varchar(150),
  cnascionalidade    varchar(30),
  ccep               varchar(30),
  cbairro            varchar(60),
  ccertidao          varchar(120),
  cfolha             varchar(30),
  clivro             varchar(30),
  cestado_civil      varchar(30),
  cdistrito          varchar(120),
  ccidade_distrito   varchar(120),
  cuf_distrito       varchar(2),
  cprofissao         varchar(120),
  cempresa           varchar(120),
  cfonecomercial     varchar(20),
  crm                varchar(20),
  ntipo              integer,
  constraint pk_alunos primary key (ncodigo)
);

/* The insert gives every column by position: keep this order. */
create table ano_letivo (
  nano                             integer not null,
  ddata_inicial_primeiro_bimestre  date,
  ddata_final_primeiro_bimestre    date,
  ddata_inicial_segundo_bimestre   date,
  ddata_final_segundo_bimestre     date,
  ddata_inicial_terceiro_bimestre  date,
  ddata_final_terceiro_bimestre    date,
  ddata_inicial_quarto_bimestre    date,
  ddata_final_quarto_bimestre      date,
  nqtde_aulas_semestrais           integer,
  nqtde_aulas_anuais               integer,
  constraint pk_ano_letivo primary key (nano)
);

create table cursos (
  ncodigo  integer not null,
  cnome    varchar(60),
  cgrau    varchar(10),
  cserie   varchar(10),
  constraint pk_cursos primary key (ncodigo)
);

/* Read with "select *": code first, name second. */
create table classes (
  ncodigo  integer not null,
  cnome    varchar(60),
  constraint pk_classes primary key (ncodigo)
);

create table disciplinas (
  ncodigo  integer not null,
  cnome    varchar(60),
  constraint pk_disciplinas primary key (ncodigo)
);

create table professores (
  ncodigo          integer not null,
  cnome            varchar(60),
  crg              varchar(20),
  cdata_nasc       varchar(20),
  csexo            varchar(60),
  cendereco        varchar(100),
  ccidade          varchar(60),
  cuf              varchar(2),
  cfone            varchar(20),
  cemail           varchar(60),
  cnascionalidade  varchar(30),
  ccep             varchar(30),
  constraint pk_professores primary key (ncodigo)
);

/* Row 1 is the school itself; ntipo 1 marks the other schools. */
create table escolas (
  ncodigo                     integer not null,
  cnome                       varchar(60),
  cendereco                   varchar(100),
  ccidade                     varchar(60),
  ccep                        varchar(30),
  cuf                         varchar(2),
  cfone                       varchar(20),
  cfax                        varchar(20),
  cemail                      varchar(60),
  cdecreto_criacao            varchar(100),
  cautorizacao_funcionamento  varchar(100),
  ntipo                       integer,
  constraint pk_escolas primary key (ncodigo)
);

/* Read with "select *": code first, description second. */
create table periodos (
  ncodigo     integer not null,
  cdescricao  varchar(60),
  constraint pk_periodos primary key (ncodigo)
);

create table periodo_cursos (
  ncodigo      integer not null,
  nperiodo     integer,
  ncurso       integer,
  nano_letivo  integer,
  ntipo        integer,
  constraint pk_periodo_cursos primary key (ncodigo),
  constraint fk_periodo_cursos_periodo foreign key (nperiodo)
    references periodos (ncodigo),
  constraint fk_periodo_cursos_curso foreign key (ncurso)
    references cursos (ncodigo),
  constraint fk_periodo_cursos_ano foreign key (nano_letivo)
    references ano_letivo (nano)
);

create table periodo_cursos_classes (
  ncodigo         integer not null,
  nperiodo_curso  integer,
  nclasse         integer,
  cturno          varchar(60),
  cnumero         varchar(60),
  ntitular        integer,
  csituacao       varchar(60) default 'Em andamento',
  constraint pk_periodo_cursos_classes primary key (ncodigo),
  constraint fk_classe_periodo_curso foreign key (nperiodo_curso)
    references periodo_cursos (ncodigo),
  constraint fk_classe_tipo foreign key (nclasse)
    references classes (ncodigo),
  constraint fk_classe_titular foreign key (ntitular)
    references professores (ncodigo)
);

/* One row per class of the year, made and removed with it: the class's lock.
   An operation on a class (and the rules' triggers) update its row first, so
   two desktops acting on one class go one at a time. The lock lives apart
   from the class: any update of a row, even one that changes nothing, gives
   it a new rdb$record_version, and the windows compare that version. */
create table travas_classes (
  nperiodo_curso_classe  integer not null,
  constraint pk_travas_classes primary key (nperiodo_curso_classe),
  constraint fk_trava_classe foreign key (nperiodo_curso_classe)
    references periodo_cursos_classes (ncodigo)
    on update cascade on delete cascade
);

create table disciplinas_professores_classes (
  ncodigo                integer not null,
  ndisciplina            integer,
  nprofessor             integer,
  nperiodo_curso_classe  integer,
  nnumeroaulas           integer,
  constraint pk_aulas primary key (ncodigo),
  constraint fk_aulas_disciplina foreign key (ndisciplina)
    references disciplinas (ncodigo),
  constraint fk_aulas_professor foreign key (nprofessor)
    references professores (ncodigo),
  constraint fk_aulas_classe foreign key (nperiodo_curso_classe)
    references periodo_cursos_classes (ncodigo)
);

create table alunos_classe (
  ncodigo                integer not null,
  naluno                 integer,
  nperiodo_curso_classe  integer,
  ddata_matricula        date,
  csituacao              varchar(60),
  cobs                   varchar(255),
  nchamada               integer,
  ddata_desistencia      date,
  cponto_de_onibus       varchar(30),
  constraint pk_alunos_classe primary key (ncodigo),
  constraint fk_matricula_aluno foreign key (naluno)
    references alunos (ncodigo),
  constraint fk_matricula_classe foreign key (nperiodo_curso_classe)
    references periodo_cursos_classes (ncodigo)
);

/* One row per enrollment and lesson; goes with its enrollment. */
create table notas_bimestrais (
  naluno_classe                 integer not null,
  ndisciplina_professor_classe  integer not null,
  cmedia_pb                     varchar(60),
  cmedia_sb                     varchar(60),
  cmedia_tb                     varchar(60),
  cmedia_qb                     varchar(60),
  ctotal_de_pontos              varchar(60),
  cmedia                        varchar(60),
  cconceito                     varchar(60),
  crecuperacao                  varchar(60),
  cmedia_final                  varchar(60),
  cconceito_professor           varchar(60),
  cresultado_final              varchar(60),
  constraint pk_notas_bimestrais
    primary key (naluno_classe, ndisciplina_professor_classe),
  constraint fk_notas_matricula foreign key (naluno_classe)
    references alunos_classe (ncodigo) on delete cascade,
  constraint fk_notas_aula foreign key (ndisciplina_professor_classe)
    references disciplinas_professores_classes (ncodigo)
);

/* One row per enrollment, made and removed with it: the version of its grades
   and absences, one more at every write of them (the triggers below). A save
   of the grade sheet writes over what the sheet showed through its condition
   "nversao = <the version shown>"; the enrollment's own row, which other
   windows compare, stays as it was. */
create table versoes_notas (
  naluno_classe  integer not null,
  nversao        integer default 0 not null,
  constraint pk_versoes_notas primary key (naluno_classe),
  constraint fk_versao_matricula foreign key (naluno_classe)
    references alunos_classe (ncodigo) on update cascade on delete cascade
);

/* At most one row per enrollment; goes with its enrollment. */
create table faltas_bimestrais (
  ncodigo        integer not null,
  naluno_classe  integer,
  nfalta_pb      integer,
  nfalta_sb      integer,
  nfalta_tb      integer,
  nfalta_qb      integer,
  ntotal_faltas  integer,
  constraint pk_faltas_bimestrais primary key (ncodigo),
  constraint uq_faltas_matricula unique (naluno_classe),
  constraint fk_faltas_matricula foreign key (naluno_classe)
    references alunos_classe (ncodigo) on delete cascade
);

/* One exemption per enrollment and lesson. */
create table dispensas (
  ncodigo                       integer not null,
  naluno_classe                 integer,
  ndisciplina_professor_classe  integer,
  cmotivo                       varchar(255),
  constraint pk_dispensas primary key (ncodigo),
  constraint uq_dispensas_matricula_aula
    unique (naluno_classe, ndisciplina_professor_classe),
  constraint fk_dispensas_matricula foreign key (naluno_classe)
    references alunos_classe (ncodigo),
  constraint fk_dispensas_aula foreign key (ndisciplina_professor_classe)
    references disciplinas_professores_classes (ncodigo)
);

/* The insert gives every column by position: keep this order. */
create table transferencias (
  ncodigo        integer not null,
  nescola        integer,
  naluno_classe  integer,
  ddata          date,
  constraint pk_transferencias primary key (ncodigo),
  constraint fk_transferencias_escola foreign key (nescola)
    references escolas (ncodigo),
  constraint fk_transferencias_matricula foreign key (naluno_classe)
    references alunos_classe (ncodigo)
);

/* csenha holds the password hash string (algorithm, cost, salt and hash). */
create table usuarios (
  ncodigo  integer not null,
  cnome    varchar(50),
  csenha   varchar(255),
  constraint pk_usuarios primary key (ncodigo)
);

/* The single settings row 1. */
create table sistema (
  ncodigo                integer not null,
  nmedia                 numeric(5,2),
  nperiodo_curso_classe  integer,
  constraint pk_sistema primary key (ncodigo)
);

/* The version of this schema the database has: one row, made with the
   database and written by banco/atualiza_banco.sh when it brings an older
   one up. Every program reads it when it opens the database and works only
   on its own version. ncompleta is 0 while rows made before the schema's
   rules break one of them: the update made everything else, the programs
   open only the windows that mend those rows, and a run of the update after
   the mend adds the rules and sets 1. A change of this schema raises the
   version here. */
create table versao_banco (
  ncodigo    integer default 1 not null,
  nversao    integer not null,
  ncompleta  smallint default 1 not null,
  constraint pk_versao_banco primary key (ncodigo),
  constraint ck_versao_banco_uma_linha check (ncodigo = 1),
  constraint ck_versao_banco_completa check (ncompleta in (0, 1))
);

/* ------------------------------------------------------------------ */
/* Indexes beyond the keys' own (one statement a line: atualiza_banco.sh */
/* adds to an existing database those it lacks)                       */
/* ------------------------------------------------------------------ */

/* A course is offered once a year, period and teaching level. */
create unique index uq_periodo_cursos on periodo_cursos (nano_letivo, ntipo, ncurso, nperiodo);
/* Two users never share a name that differs only by case (each is one login). */
create unique index uq_usuarios_nome on usuarios computed by (upper(cnome));
/* The students' lookup: students with no enrollment "Cursando". */
create index ix_alunos_classe_aluno_situacao on alunos_classe (naluno, csituacao);
/* The year's reallocated and transferred enrollments: read by their situation, not by every enrollment of
   the year. */
create index ix_alunos_classe_situacao on alunos_classe (csituacao);
/* The student register and the students' lookup: the students of a teaching level in the order of their
   names, read from the start without sorting them all (the lists show their first rows at once). */
create index ix_alunos_tipo_nome on alunos (ntipo, cnome);

/* ------------------------------------------------------------------ */
/* Generators: the value in use is the last code given                */
/* ------------------------------------------------------------------ */

create generator codigo_alunos;
create generator codigo_alunos_classe;
create generator codigo_cursos;
create generator codigo_classes;
create generator codigo_disciplinas;
create generator codigo_professores;
create generator codigo_escolas;
create generator codigo_periodos;
create generator codigo_periodo_cursos;
create generator codigo_periodo_cursos_classes;
create generator codigo_aulas;
create generator codigo_faltas_bimestrais;
create generator codigo_dispensas;
create generator codigo_transferencias;
create generator codigo_usuarios;
create generator codigo_sistema;

/* ------------------------------------------------------------------ */
/* Exceptions                                                         */
/* ------------------------------------------------------------------ */

create exception e_registro_fixo
  '{ini}Este registro é usado pelo próprio sistema e não pode ser excluído!{ini}';
/* @1 names the class as the windows do: course-class type-period. */
create exception e_classe_nao_em_andamento
  '{ini}Nada foi gravado: a classe @1 não está em andamento (está "@2"), e nenhum aluno pode ficar "Cursando" nela.{ini}';
create exception e_classe_com_alunos_cursando
  '{ini}Nada foi gravado: a classe @1 ainda tem @2 aluno(s) "Cursando", e só deixa de estar em andamento sem nenhum.{ini}';

/* ------------------------------------------------------------------ */
/* Triggers                                                           */
/* ------------------------------------------------------------------ */

set term ^ ;

create trigger tbi_alunos for alunos
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_alunos, 1);
end^

create trigger tbi_alunos_classe for alunos_classe
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_alunos_classe, 1);
end^

create trigger tbi_cursos for cursos
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_cursos, 1);
end^

create trigger tbi_classes for classes
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_classes, 1);
end^

create trigger tbi_disciplinas for disciplinas
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_disciplinas, 1);
end^

create trigger tbi_professores for professores
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_professores, 1);
end^

create trigger tbi_escolas for escolas
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_escolas, 1);
end^

create trigger tbi_periodos for periodos
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_periodos, 1);
end^

create trigger tbi_periodo_cursos for periodo_cursos
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_periodo_cursos, 1);
end^

create trigger tbi_periodo_cursos_classes for periodo_cursos_classes
active before insert position 0 as
begin
  if (new.ncodigo is null) then
    new.ncodigo = gen_id(codigo_periodo_cursos_classes, 1);
end^

create trigger tbi_aulas for disciplinas_professores_classes
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_aulas, 1);
end^

create trigger tbi_faltas_bimestrais for faltas_bimestrais
active before insert position 0 as
begin
  if (new.ncodigo is null) then
    new.ncodigo = gen_id(codigo_faltas_bimestrais, 1);
end^

create trigger tbi_dispensas for dispensas
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_dispensas, 1);
end^

create trigger tbi_transferencias for transferencias
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_transferencias, 1);
end^

create trigger tbi_usuarios for usuarios
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_usuarios, 1);
end^

create trigger tbi_sistema for sistema
active before insert position 0 as
begin
  if (new.ncodigo is null) then new.ncodigo = gen_id(codigo_sistema, 1);
end^

/* The rows the system stands on stay. */

create trigger tbd_professores for professores
active before delete position 0 as
begin
  if (old.ncodigo = 0) then exception e_registro_fixo;
end^

create trigger tbd_escolas for escolas
active before delete position 0 as
begin
  if (old.ncodigo = 1) then exception e_registro_fixo;
end^

create trigger tbd_periodos for periodos
active before delete position 0 as
begin
  if (old.ncodigo in (5, 6, 7)) then exception e_registro_fixo;
end^

create trigger tbd_sistema for sistema
active before delete position 0 as
begin
  if (old.ncodigo = 1) then exception e_registro_fixo;
end^

/* The class's rules: no enrollment "Cursando" in a class that is not "Em
   andamento". Both sides take the class's lock before they read the other:
   two transactions that would each pass alone meet at the lock row, and the
   later one waits and then fails with an update conflict (or, begun after
   the other committed, reads what it wrote). */

/* A class as the windows name it: course-class type-period. */
create procedure nome_da_classe (classe integer) returns (nome varchar(200)) as
begin
  select coalesce(c.cnome, '') || '-' || coalesce(cl.cnome, '') || '-' || coalesce(p.cdescricao, '')
    from periodo_cursos_classes t
      join periodo_cursos pc on pc.ncodigo = t.nperiodo_curso
      left join cursos c on c.ncodigo = pc.ncurso
      left join classes cl on cl.ncodigo = t.nclasse
      left join periodos p on p.ncodigo = pc.nperiodo
    where t.ncodigo = :classe
    into :nome;
  suspend;
end^

create trigger tai_periodo_cursos_classes for periodo_cursos_classes
active after insert position 0 as
begin
  insert into travas_classes (nperiodo_curso_classe) values (new.ncodigo);
end^

create trigger tbu_periodo_cursos_classes for periodo_cursos_classes
active before update position 0 as
  declare cursando integer;
begin
  if (old.csituacao is not distinct from 'Em andamento'
      and new.csituacao is distinct from 'Em andamento') then
  begin
    update travas_classes set nperiodo_curso_classe = nperiodo_curso_classe
      where nperiodo_curso_classe = old.ncodigo;
    select count(*) from alunos_classe
      where nperiodo_curso_classe = old.ncodigo and csituacao = 'Cursando'
      into :cursando;
    if (cursando > 0) then
      exception e_classe_com_alunos_cursando
        using ((select nome from nome_da_classe(old.ncodigo)), cursando);
  end
end^

create trigger tbiu_alunos_classe_cursando for alunos_classe
active before insert or update position 1 as
  declare situacao varchar(60) = 'Em andamento';
begin
  if (new.csituacao = 'Cursando'
      and (inserting or old.csituacao is distinct from 'Cursando'
           or old.nperiodo_curso_classe is distinct from new.nperiodo_curso_classe)) then
  begin
    update travas_classes set nperiodo_curso_classe = nperiodo_curso_classe
      where nperiodo_curso_classe = new.nperiodo_curso_classe;
    /* No class (none given, or one the reference refuses) keeps the default. */
    select csituacao from periodo_cursos_classes where ncodigo = new.nperiodo_curso_classe
      into :situacao;
    if (situacao is distinct from 'Em andamento') then
      exception e_classe_nao_em_andamento
        using ((select nome from nome_da_classe(new.nperiodo_curso_classe)), coalesce(situacao, ''));
  end
end^

create trigger tai_alunos_classe_versao for alunos_classe
active after insert position 0 as
begin
  insert into versoes_notas (naluno_classe) values (new.ncodigo);
end^

/* A write of grades or absences raises the version of the enrollments it
   leaves and reaches (antigo, novo: null where there is none). */
create procedure sobe_versao_notas (antigo integer, novo integer)
as
begin
  update versoes_notas set nversao = nversao + 1
    where naluno_classe = :antigo or naluno_classe = :novo;
end^

create trigger taiud_notas_versao for notas_bimestrais
active after insert or update or delete position 0 as
begin
  execute procedure sobe_versao_notas(case when inserting then null else old.naluno_classe end,
                                      case when deleting then null else new.naluno_classe end);
end^

create trigger taiud_faltas_versao for faltas_bimestrais
active after insert or update or delete position 0 as
begin
  execute procedure sobe_versao_notas(case when inserting then null else old.naluno_classe end,
                                      case when deleting then null else new.naluno_classe end);
end^

set term ; ^

/* ------------------------------------------------------------------ */
/* Views read by the report templates                                 */
/* ------------------------------------------------------------------ */

/* One row per enrollment: header of the report card and of the
   enrollment form. */
create view cabecalho_notas_frequencia (
  codigo_aluno_classe,
  nome_escola, endereco_escola, cidade_escola, cep_escola, uf_escola,
  fone_escola, email_escola, decreto_criacao, autorizacao_funcionamento,
  codigo_aluno, nome_aluno, rg, ra, rm, data_nascimento, sexo,
  pai, mae, endereco, bairro, cidade, uf, cep, fone, fone_recado, email,
  nascionalidade, certidao, folha, livro, estado_civil,
  distrito, cidade_distrito, uf_distrito, profissao, empresa,
  data_matricula, nchamada, situacao, obs, data_desistencia,
  ponto_de_onibus,
  codigo_classe, ano, curso, grau, serie, classe, periodo, turno, numero,
  situacao_classe, professor
) as
select
  ac.ncodigo,
  e.cnome, e.cendereco, e.ccidade, e.ccep, e.cuf,
  e.cfone, e.cemail, e.cdecreto_criacao, e.cautorizacao_funcionamento,
  a.ncodigo, a.cnome, a.crg, a.cra, a.crm, a.cdata_nasc, a.csexo,
  a.cpai, a.cmae, a.cendereco, a.cbairro, a.ccidade, a.cuf, a.ccep,
  a.cfone, a.cfonecomercial, a.cemail,
  a.cnascionalidade, a.ccertidao, a.cfolha, a.clivro, a.cestado_civil,
  a.cdistrito, a.ccidade_distrito, a.cuf_distrito, a.cprofissao, a.cempresa,
  ac.ddata_matricula, ac.nchamada, ac.csituacao, ac.cobs,
  ac.ddata_desistencia, ac.cponto_de_onibus,
  pcc.ncodigo, pc.nano_letivo, c.cnome, c.cgrau, c.cserie, cl.cnome,
  p.cdescricao, pcc.cturno, pcc.cnumero, pcc.csituacao, pr.cnome
from alunos_classe ac
  join alunos a on a.ncodigo = ac.naluno
  join periodo_cursos_classes pcc on pcc.ncodigo = ac.nperiodo_curso_classe
  join periodo_cursos pc on pc.ncodigo = pcc.nperiodo_curso
  left join cursos c on c.ncodigo = pc.ncurso
  left join classes cl on cl.ncodigo = pcc.nclasse
  left join periodos p on p.ncodigo = pc.nperiodo
  left join professores pr on pr.ncodigo = pcc.ntitular
  left join escolas e on e.ncodigo = 1;

/* One row per enrollment of a class: the class lists, selected on the
   class (codigo). */
create view lista_piloto_etr as
select
  codigo_classe as codigo,
  nome_escola, ano, curso, grau, serie, classe, periodo, turno, numero,
  professor,
  codigo_aluno_classe, nchamada, codigo_aluno, nome_aluno, data_nascimento,
  sexo, ra, rm, data_matricula, situacao, ponto_de_onibus
from cabecalho_notas_frequencia;

/* ------------------------------------------------------------------ */
/* Fixed rows                                                         */
/* ------------------------------------------------------------------ */

/* The school itself, without a name until the office types it in modcad ("Dados da escola"): a form
   printed before shows no invented name. */
insert into escolas (ncodigo, ntipo) values (1, 0);
insert into professores (ncodigo, cnome) values (0, 'Nenhum');
insert into sistema (ncodigo, nmedia) values (1, 5);
insert into periodos (ncodigo, cdescricao) values (5, 'Primeiro semestre');
insert into periodos (ncodigo, cdescricao) values (6, 'Segundo semestre');
insert into periodos (ncodigo, cdescricao) values (7, 'Anual');
insert into versao_banco (nversao) values (2);

/* The next codes come after the fixed rows. */
set generator codigo_escolas to 1;
set generator codigo_professores to 0;
set generator codigo_sistema to 1;
set generator codigo_periodos to 7;

commit;
