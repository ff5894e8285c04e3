#!/bin/bash
# Checks the database script: builds a fresh database with cria_banco.sh in
# a temporary folder and runs the rules the programs rely on through isql-fb.
# Prints PASS or FAIL per check; exits non-zero when any check fails.

set -u

pasta=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ISQL=${ISQL:-isql-fb}
# The checks are UTF-8 text; isql-fb reads them in the locale's character set.
export LC_ALL=C.UTF-8
tmp=$(mktemp -d "${TMPDIR:-/tmp}/velinor-testa-banco.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT

# Lock files beside the test database unless the caller chose a folder.
if [ -z "${FIREBIRD_LOCK-}" ]; then
    mkdir "$tmp/lock"
    export FIREBIRD_LOCK=$tmp/lock
fi

falhas=0
resultado() { # resultado <nome> <0 = passed> [what was seen, printed when it failed...]
    if [ "$2" -eq 0 ]; then
        echo "PASS $1"
    else
        echo "FAIL $1"
        [ $# -le 2 ] || printf '%s\n' "${@:3}" | sed 's/^/    /'
        falhas=$((falhas + 1))
    fi
}

banco=$tmp/teste.fdb

# --- the creation tool ------------------------------------------------

saida=$("$pasta/cria_banco.sh" "$banco" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ -z "$saida" ] && [ -s "$banco" ]
resultado cria_banco_em_silencio $? "$saida"
if [ $rc -ne 0 ]; then
    printf '%s\n' "$saida" >&2
    echo "FAIL: sem banco, nada mais a verificar" >&2
    exit 1
fi

antes=$(cksum < "$banco")
saida=$("$pasta/cria_banco.sh" "$banco" 2>&1)
rc=$?
[ $rc -ne 0 ] && [[ $saida == *"já existe"* ]] && [ "$(cksum < "$banco")" = "$antes" ]
resultado cria_banco_recusa_arquivo_existente $? "$saida"

# A script error leaves no half-built file behind.
mkdir "$tmp/ruim"
cp "$pasta/cria_banco.sh" "$pasta/comum.sh" "$tmp/ruim/"
printf 'create table t (n integer);\ncreate tabel u (n integer);\n' > "$tmp/ruim/velinor.sql"
saida=$("$tmp/ruim/cria_banco.sh" "$tmp/ruim.fdb" 2>&1)
rc=$?
[ $rc -ne 0 ] && [[ $saida == *"não foi criado"* ]] && [ ! -e "$tmp/ruim.fdb" ]
resultado cria_banco_erro_nao_deixa_arquivo $? "$saida"

# --- rules of the schema ------------------------------------------------

verificacoes=(
    linhas_fixas
    chaves_pelos_geradores
    classe_nova_em_andamento
    gerador_codigo_alunos
    nome_com_aspas_por_parametro
    matricula_sem_chamada
    exclusao_aluno_matriculado_recusada_530
    exclusao_tipo_de_turma_em_uso_recusada_530
    exclusao_ano_com_cursos_recusada_530
    exclusao_professor_em_uso_recusada_530
    exclusao_matricula_transferida_recusada_530
    ano_repetido_recusado_803
    faltas_repetidas_recusadas_803
    notas_repetidas_recusadas_803
    dispensa_repetida_recusada_803
    linhas_fixas_nao_excluidas_836
    transferencia_por_posicao
    notas_e_faltas_vao_com_a_matricula
    visao_cabecalho_notas_frequencia
    visao_lista_piloto_etr
    ordem_alfabetica_com_acentos
    csenha_comporta_hash
    trava_feita_com_a_classe
    trava_nao_muda_a_versao_da_classe
    curso_repetido_no_ano_recusado_803
    usuario_repetido_em_maiusculas_recusado_803
    cursando_em_classe_nao_em_andamento_recusado_836
    classe_com_cursando_nao_sai_de_andamento_836
    trava_sai_com_a_classe
)

# Gives the database the procedure codigo_sql: it runs one statement and gives the SQL code it failed with
# (0 when it ran); a failed statement leaves nothing behind.
cria_codigo_sql() { # <database>
    "$ISQL" -q -bail -user SYSDBA "$1" <<'SQL' 2>&1
set term ^ ;
create procedure codigo_sql (comando varchar(500)) returns (c integer) as
begin
  c = 0;
  begin
    execute statement comando;
    when any do c = sqlcode;
  end
  suspend;
end^
set term ; ^
commit;
SQL
}

cria_codigo_sql "$banco"
saida=$("$ISQL" -q -bail -ch UTF8 -user SYSDBA "$banco" 2>&1 <<'SQL'
set heading off;

select iif(
  (select count(*) from escolas where ncodigo = 1 and coalesce(ntipo, 0) <> 1) = 1
  and (select count(*) from professores where ncodigo = 0) = 1
  and (select nmedia from sistema where ncodigo = 1) = 5
  and (select count(*) from sistema) = 1
  and (select count(*) from periodos where ncodigo in (5, 6, 7)
         and char_length(cdescricao) > 0) = 3,
  'PASS', 'FAIL') || ' linhas_fixas' from rdb$database;

/* Fixture: a year, a course offered in it, a class with no class
   teacher, a lesson, two students, another school. */
insert into ano_letivo values (2024,
  '2024-02-05', '2024-04-19', '2024-04-22', '2024-07-05',
  '2024-07-22', '2024-09-27', '2024-09-30', '2024-12-13', 400, 800);
insert into cursos (cnome, cgrau, cserie) values ('1ª Série', 'Fund.', '1');
insert into classes (cnome) values ('Regular');
insert into classes (cnome) values ('Sem Uso');
insert into professores (cnome) values ('Maria Lima');
insert into disciplinas (cnome) values ('Português');
insert into escolas (cnome, ntipo) values ('Outra Escola', 1);
insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo)
  values (7, 1, 2024, 2);
insert into periodo_cursos_classes (nperiodo_curso, nclasse, cturno, cnumero, ntitular)
  values (1, 1, 'Manhã', 'A', 0);
insert into disciplinas_professores_classes
  (ndisciplina, nprofessor, nperiodo_curso_classe, nnumeroaulas)
  values (1, 1, 1, 40);
insert into alunos (cnome, cdata_nasc, csexo, ntipo)
  values ('Bruno Souza', '03/04/2016', 'Masculino', 2);
insert into alunos (cnome, cdata_nasc, csexo, ntipo)
  values ('Ângela Reis', '10/10/2016', 'Feminino', 2);
insert into alunos_classe
  (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs, nchamada, cponto_de_onibus)
  values (1, 1, '2024-02-01', 'Cursando', '', 1, 'Praça');
insert into alunos_classe
  (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs, nchamada, cponto_de_onibus)
  values (2, 1, '2024-02-02', 'Cursando', '', 2, 'Escola');

/* Fixed rows come first: the first teacher is 1, the first other school 2. */
select iif(
  (select ncodigo from professores where cnome = 'Maria Lima') = 1
  and (select ncodigo from escolas where cnome = 'Outra Escola') = 2
  and (select ncodigo from cursos) = 1
  and (select ncodigo from periodo_cursos) = 1
  and (select ncodigo from disciplinas_professores_classes) = 1
  and (select max(ncodigo) from alunos_classe) = 2
  and gen_id(codigo_alunos_classe, 0) = 2,
  'PASS', 'FAIL') || ' chaves_pelos_geradores' from rdb$database;

select iif(csituacao = 'Em andamento', 'PASS', 'FAIL') || ' classe_nova_em_andamento'
  from periodo_cursos_classes where ncodigo = 1;

select iif(gen_id(codigo_alunos, 0) = 2, 'PASS', 'FAIL') || ' gerador_codigo_alunos'
  from rdb$database;

set term ^ ;

/* A typed name goes in as a bound value, quotes and all. */
execute block returns (r varchar(120)) as
  declare nome varchar(60) = 'D''Ávila''); delete from alunos; --';
  declare n integer;
  declare lido varchar(60);
begin
  execute statement ('insert into alunos (cnome, ntipo) values (?, 2) returning ncodigo')
    (nome) into :n;
  execute statement ('select cnome from alunos where cnome = ?') (nome) into :lido;
  r = iif(lido = nome and n = 3 and (select count(*) from alunos) = 3,
          'PASS', 'FAIL') || ' nome_com_aspas_por_parametro';
  suspend;
end^

execute block returns (r varchar(120)) as
  declare n integer;
begin
  insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao)
    values (3, 1, '2024-03-01', 'Cursando') returning ncodigo into :n;
  r = iif(n = 3 and (select nchamada from alunos_classe where ncodigo = :n) is null,
          'PASS', 'FAIL') || ' matricula_sem_chamada';
  suspend;
end^

set term ; ^

select iif((select c from codigo_sql('delete from alunos where ncodigo = 1')) = -530
           and exists(select 1 from alunos where ncodigo = 1),
           'PASS', 'FAIL') || ' exclusao_aluno_matriculado_recusada_530' from rdb$database;

/* The class type in use stays, the unused one goes. */
delete from classes where ncodigo = 2;
select iif((select c from codigo_sql('delete from classes where ncodigo = 1')) = -530
           and (select list(ncodigo) from classes) = '1',
           'PASS', 'FAIL') || ' exclusao_tipo_de_turma_em_uso_recusada_530' from rdb$database;

select iif((select c from codigo_sql('delete from ano_letivo where nano = 2024')) = -530
           and exists(select 1 from ano_letivo where nano = 2024),
           'PASS', 'FAIL') || ' exclusao_ano_com_cursos_recusada_530' from rdb$database;

/* Teacher 1 gives a lesson of the class, teacher 2 is only its class teacher. */
insert into professores (cnome) values ('Paulo Dias');
update periodo_cursos_classes set ntitular = 2 where ncodigo = 1;
select iif((select c from codigo_sql('delete from professores where ncodigo = 1')) = -530
           and (select c from codigo_sql('delete from professores where ncodigo = 2')) = -530
           and (select count(*) from professores) = 3,
           'PASS', 'FAIL') || ' exclusao_professor_em_uso_recusada_530' from rdb$database;
update periodo_cursos_classes set ntitular = 0 where ncodigo = 1;

/* Given by position, with the key as null. */
insert into transferencias values (null, 2, 3, '2024-05-02');
select iif((select c from codigo_sql('delete from alunos_classe where ncodigo = 3')) = -530
           and exists(select 1 from alunos_classe where ncodigo = 3),
           'PASS', 'FAIL') || ' exclusao_matricula_transferida_recusada_530' from rdb$database;

select iif((select c from codigo_sql('insert into ano_letivo (nano) values (2024)')) = -803
           and (select count(*) from ano_letivo) = 1,
           'PASS', 'FAIL') || ' ano_repetido_recusado_803' from rdb$database;

insert into faltas_bimestrais (naluno_classe, nfalta_pb, nfalta_sb, nfalta_tb, nfalta_qb, ntotal_faltas)
  values (1, 1, 2, 0, 0, 3);
select iif((select c from codigo_sql('insert into faltas_bimestrais (naluno_classe, nfalta_pb) values (1, 5)')) = -803
           and (select count(*) from faltas_bimestrais where naluno_classe = 1) = 1,
           'PASS', 'FAIL') || ' faltas_repetidas_recusadas_803' from rdb$database;

insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe,
    cmedia_pb, cmedia_sb, cmedia_tb, cmedia_qb, ctotal_de_pontos, cmedia,
    cconceito, crecuperacao, cmedia_final)
  values (1, 1, '7,5', '8', '6', '9', '30,5', '7,625', 'Aprovado', '---', '7,625');
select iif((select c from codigo_sql('insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia_pb) values (1, 1, ''1'')')) = -803
           and (select cmedia_pb from notas_bimestrais
                 where naluno_classe = 1 and ndisciplina_professor_classe = 1) = '7,5',
           'PASS', 'FAIL') || ' notas_repetidas_recusadas_803' from rdb$database;

insert into dispensas (naluno_classe, ndisciplina_professor_classe, cmotivo)
  values (2, 1, 'Atestado');
select iif((select c from codigo_sql('insert into dispensas (naluno_classe, ndisciplina_professor_classe, cmotivo) values (2, 1, ''De novo'')')) = -803
           and (select count(*) from dispensas) = 1,
           'PASS', 'FAIL') || ' dispensa_repetida_recusada_803' from rdb$database;

select iif((select c from codigo_sql('delete from professores where ncodigo = 0')) = -836
           and (select c from codigo_sql('delete from escolas where ncodigo = 1')) = -836
           and (select c from codigo_sql('delete from periodos where ncodigo = 7')) = -836
           and (select c from codigo_sql('delete from sistema')) = -836
           and exists(select 1 from professores where ncodigo = 0)
           and exists(select 1 from escolas where ncodigo = 1)
           and (select count(*) from periodos) = 3
           and exists(select 1 from sistema where ncodigo = 1),
           'PASS', 'FAIL') || ' linhas_fixas_nao_excluidas_836' from rdb$database;

select iif(ncodigo = 1 and nescola = 2 and naluno_classe = 3 and ddata = '2024-05-02',
           'PASS', 'FAIL') || ' transferencia_por_posicao'
  from transferencias;

/* Grades and absences leave with their enrollment. */
delete from alunos_classe where ncodigo = 1;
select iif(
  (select count(*) from notas_bimestrais where naluno_classe = 1) = 0
  and (select count(*) from faltas_bimestrais where naluno_classe = 1) = 0
  and not exists(select 1 from alunos_classe where ncodigo = 1),
  'PASS', 'FAIL') || ' notas_e_faltas_vao_com_a_matricula' from rdb$database;

/* Class teacher 0 still joins to the no-teacher row. */
select iif(count(*) = 1 and max(nome_aluno) = 'Ângela Reis'
           and max(nome_escola) is null and max(professor) = 'Nenhum'
           and max(ano) = 2024 and max(curso) = '1ª Série' and max(classe) = 'Regular'
           and max(periodo) = 'Anual' and max(turno) = 'Manhã' and max(numero) = 'A'
           and max(nchamada) = 2 and max(data_matricula) = '2024-02-02'
           and max(ponto_de_onibus) = 'Escola' and max(data_nascimento) = '10/10/2016',
           'PASS', 'FAIL') || ' visao_cabecalho_notas_frequencia'
  from cabecalho_notas_frequencia where codigo_aluno_classe = 2;

select iif(count(*) = 2 and count(distinct codigo_aluno_classe) = 2
           and min(professor) = 'Nenhum' and max(professor) = 'Nenhum'
           and max(nome_escola) is null and max(curso) = '1ª Série'
           and sum(iif(nchamada is null, 1, 0)) = 1,
           'PASS', 'FAIL') || ' visao_lista_piloto_etr'
  from lista_piloto_etr where codigo = 1;

select iif(list(cnome, '|') = 'Ângela Reis|Bruno Souza|D''Ávila''); delete from alunos; --',
           'PASS', 'FAIL') || ' ordem_alfabetica_com_acentos'
  from (select cnome from alunos order by cnome);

/* The longest text the password hash routine writes: 127 characters. */
insert into usuarios (cnome, csenha)
  values ('Admin', rpad('$argon2id$v=19$m=262144,t=3,p=1$', 127, 'A'));
select iif(ncodigo = 1 and char_length(csenha) = 127, 'PASS', 'FAIL') || ' csenha_comporta_hash'
  from usuarios;

/* The class's lock row comes with the class; taking it, or enrolling into
   the class, leaves the class's row (and the version windows compare) as it
   was. */
insert into periodo_cursos_classes (nperiodo_curso, nclasse, cturno, cnumero, ntitular)
  values (1, 1, 'Tarde', 'B', 0);
select iif((select list(nperiodo_curso_classe) from travas_classes) = '1,2', 'PASS', 'FAIL')
  || ' trava_feita_com_a_classe' from rdb$database;
commit;
set term ^ ;
execute block returns (r varchar(120)) as
  declare antes bigint;
  declare depois bigint;
begin
  select rdb$record_version from periodo_cursos_classes where ncodigo = 2 into :antes;
  update travas_classes set nperiodo_curso_classe = nperiodo_curso_classe where nperiodo_curso_classe = 2;
  insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao) values (1, 2, 'Cursando');
  update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = 2;
  update alunos_classe set csituacao = 'Cursando' where nperiodo_curso_classe = 2;
  select rdb$record_version from periodo_cursos_classes where ncodigo = 2 into :depois;
  r = iif(antes = depois, 'PASS', 'FAIL') || ' trava_nao_muda_a_versao_da_classe';
  suspend;
end^
set term ; ^
commit;

/* The rules hold whoever writes: a script as much as a window. Each
   statement in turn, its SQL code kept. */
set term ^ ;
execute block returns (r varchar(120)) as
  declare c1 integer; declare c2 integer; declare c3 integer; declare c4 integer;
begin
  select c from codigo_sql('insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, 1, 2024, 2)') into :c1;
  select c from codigo_sql('insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (5, 1, 2024, 2)') into :c2;
  select c from codigo_sql('insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, 1, 2024, 1)') into :c3;
  select c from codigo_sql('update periodo_cursos set nperiodo = 7 where nperiodo = 5') into :c4;
  r = iif(c1 = -803 and c2 = 0 and c3 = 0 and c4 = -803
          and (select count(*) from periodo_cursos where ncurso = 1 and nano_letivo = 2024 and ntipo = 2) = 2,
          'PASS', 'FAIL') || ' curso_repetido_no_ano_recusado_803';
  suspend;
end^

execute block returns (r varchar(120)) as
  declare c1 integer; declare c2 integer; declare c3 integer; declare c4 integer;
  declare c5 integer; declare c6 integer; declare c7 integer;
begin
  select c from codigo_sql('insert into usuarios (cnome) values (''ADMIN'')') into :c1;
  select c from codigo_sql('insert into usuarios (cnome) values (''admin'')') into :c2;
  select c from codigo_sql('insert into usuarios (cnome) values (''Admin'')') into :c3;
  select c from codigo_sql('insert into usuarios (cnome) values (''Ádmin'')') into :c4;
  select c from codigo_sql('insert into usuarios (cnome) values (''Ána'')') into :c5;
  select c from codigo_sql('insert into usuarios (cnome) values (''ÁNA'')') into :c6;
  select c from codigo_sql('update usuarios set cnome = ''ádmin'' where cnome = ''Ána''') into :c7;
  r = iif(c1 = -803 and c2 = -803 and c3 = -803 and c4 = 0 and c5 = 0 and c6 = -803 and c7 = -803
          and (select count(*) from usuarios) = 3,
          'PASS', 'FAIL') || ' usuario_repetido_em_maiusculas_recusado_803';
  suspend;
end^
set term ; ^

/* Class 2 finalised, its enrollments out of "Cursando" first; class 1 in
   progress with Ângela (enrollment 2) "Cursando". */
update alunos_classe set csituacao = 'Aprovado' where nperiodo_curso_classe = 2;
update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = 2;
commit;
set term ^ ;
execute block returns (r varchar(120)) as
  declare c1 integer; declare c2 integer; declare c3 integer; declare c4 integer;
  declare c5 integer; declare c6 integer;
begin
  select c from codigo_sql('insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao) values (2, 2, ''Cursando'')') into :c1;
  select c from codigo_sql('update alunos_classe set csituacao = ''Cursando'' where nperiodo_curso_classe = 2') into :c2;
  select c from codigo_sql('update alunos_classe set nperiodo_curso_classe = 2 where ncodigo = 2') into :c3;
  /* Not "Cursando", or into a class in progress: written. */
  select c from codigo_sql('insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao) values (2, 2, ''Aprovado'')') into :c4;
  select c from codigo_sql('update alunos_classe set nperiodo_curso_classe = 1 where nperiodo_curso_classe = 2 and naluno = 2') into :c5;
  select c from codigo_sql('update alunos_classe set csituacao = ''Cursando'' where nperiodo_curso_classe = 1 and naluno = 2 and csituacao = ''Aprovado''') into :c6;
  r = iif(c1 = -836 and c2 = -836 and c3 = -836 and c4 = 0 and c5 = 0 and c6 = 0
          and (select count(*) from alunos_classe where nperiodo_curso_classe = 2 and csituacao = 'Cursando') = 0
          and (select count(*) from alunos_classe where nperiodo_curso_classe = 1 and naluno = 2 and csituacao = 'Cursando') = 2,
          'PASS', 'FAIL') || ' cursando_em_classe_nao_em_andamento_recusado_836';
  suspend;
end^

execute block returns (r varchar(120)) as
  declare c1 integer; declare c2 integer; declare c3 integer; declare c4 integer;
begin
  select c from codigo_sql('update periodo_cursos_classes set csituacao = ''Finalizada'' where ncodigo = 1') into :c1;
  select c from codigo_sql('update periodo_cursos_classes set csituacao = null where ncodigo = 1') into :c2;
  select c from codigo_sql('update periodo_cursos_classes set csituacao = ''Em andamento'' where ncodigo = 2') into :c3;
  select c from codigo_sql('update periodo_cursos_classes set csituacao = ''Finalizada'' where ncodigo = 2') into :c4;
  r = iif(c1 = -836 and c2 = -836 and c3 = 0 and c4 = 0
          and (select csituacao from periodo_cursos_classes where ncodigo = 1) = 'Em andamento',
          'PASS', 'FAIL') || ' classe_com_cursando_nao_sai_de_andamento_836';
  suspend;
end^
set term ; ^

delete from alunos_classe where nperiodo_curso_classe = 2;
delete from periodo_cursos_classes where ncodigo = 2;
select iif((select list(nperiodo_curso_classe) from travas_classes) = '1', 'PASS', 'FAIL')
  || ' trava_sai_com_a_classe' from rdb$database;

commit;
SQL
)
rc=$?

for v in "${verificacoes[@]}"; do
    if grep -qx "PASS $v" <<< "$(sed 's/[[:space:]]*$//' <<< "$saida")"; then
        resultado "$v" 0
    else
        resultado "$v" 1 "$(grep -- "$v" <<< "$saida" || echo "isql-fb não deu resultado para $v")"
    fi
done
if [ $rc -ne 0 ]; then
    echo "isql-fb terminou com código $rc:" >&2
    printf '%s\n' "$saida" >&2
    falhas=$((falhas + 1))
fi

# The refusal of a fixed row reaches the program with its text between the
# markers that the error reporter looks for.
saida=$("$ISQL" -q -ch UTF8 -user SYSDBA "$banco" 2>&1 <<'SQL'
delete from professores where ncodigo = 0;
SQL
)
[[ $saida == *"{ini}Este registro é usado pelo próprio sistema e não pode ser excluído!{ini}"* ]]
resultado excecao_com_marcadores $? "$saida"
saida=$("$ISQL" -q -ch UTF8 -user SYSDBA "$banco" 2>&1 <<'SQL'
insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao)
  select 1, ncodigo, 'Cursando' from periodo_cursos_classes where ncodigo = 1;
update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = 1;
SQL
)
[[ $saida == *'{ini}Nada foi gravado: a classe 1ª Série-Regular-Anual ainda tem '[0-9]*' aluno(s) "Cursando", e só deixa de estar em andamento sem nenhum.{ini}'* ]]
resultado excecao_das_regras_da_classe_com_marcadores $? "$saida"

# --- the update tool ------------------------------------------------

# A database made before the lists' indexes gets them, and the student register's list and the students'
# lookup read through them (the lists in name order without a sort); a second run changes nothing.
antigo=$tmp/antigo.fdb
"$pasta/cria_banco.sh" "$antigo" && "$ISQL" -q -user SYSDBA "$antigo" <<'SQL' >/dev/null 2>&1
drop index ix_alunos_classe_aluno_situacao;
drop index ix_alunos_tipo_nome;
commit;
SQL
saida=$("$pasta/atualiza_banco.sh" "$antigo" 2>&1)
rc=$?
plano=$("$ISQL" -q -user SYSDBA "$antigo" 2>&1 <<'SQL'
set planonly;
select alunos.ncodigo from alunos where not exists (select 1 from alunos_classe where
  alunos_classe.naluno = alunos.ncodigo and alunos_classe.csituacao='Cursando') and ntipo=2 order by cnome;
select ncodigo,cnome from alunos  where ntipo =2  order by cnome ;
SQL
)
[ $rc -eq 0 ] && [ "$saida" = "índice criado: ix_alunos_classe_aluno_situacao
índice criado: ix_alunos_tipo_nome" ] &&
    [[ $plano == *"IX_ALUNOS_CLASSE_ALUNO_SITUACAO"* ]] &&
    [ "$(grep -c 'PLAN (ALUNOS ORDER IX_ALUNOS_TIPO_NOME)' <<< "$plano")" = 2 ]
resultado atualiza_banco_cria_o_que_falta $? "código $rc" "$saida" "$plano"
saida=$("$pasta/atualiza_banco.sh" "$antigo" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ -z "$saida" ]
resultado atualiza_banco_de_novo_nada_muda $? "$saida"
saida=$("$pasta/atualiza_banco.sh" "$banco" 2>&1)
[ $? -eq 0 ] && [ -z "$saida" ]
resultado atualiza_banco_novo_ja_em_dia $? "$saida"
# A database made empty and filled keeps the statistics its indexes had on empty tables (0) until the
# update tool computes them: then the key of 200 enrollments tells each one apart (1/200).
estatisticas=$tmp/estatisticas.fdb
"$pasta/cria_banco.sh" "$estatisticas" && "$ISQL" -q -user SYSDBA "$estatisticas" <<'SQL' >/dev/null 2>&1
insert into alunos_classe (csituacao) select 'Cursando' from rdb$relations a, rdb$relations b rows 200;
commit;
SQL
selecao() {
    "$ISQL" -q -user SYSDBA "$estatisticas" 2>&1 <<'SQL' | awk 'NF { v = $1 } END { print v }'
set heading off;
select cast(rdb$statistics * 1000000 as integer) from rdb$indices where rdb$index_name = 'PK_ALUNOS_CLASSE';
SQL
}
antes=$(selecao)
saida=$("$pasta/atualiza_banco.sh" "$estatisticas" 2>&1)
rc=$?
depois=$(selecao)
[ $rc -eq 0 ] && [ -z "$saida" ] && [ "$antes" = 0 ] && [ "$depois" = 5000 ]
resultado atualiza_banco_calcula_as_estatisticas $? "código $rc" "$saida" "seletividade antes $antes, depois $depois"
# The schema's version, as velinor.sql writes it, and one above it.
versao_atual=$(sed -nE 's/^insert into versao_banco \(nversao\) values \(([0-9]+)\);$/\1/p' "$pasta/velinor.sql")
mais_novo=$((versao_atual + 1))

# Databases of the previous version of the programs (its schema kept in tests/dados): no version row, no
# lock rows, no rules in the schema.
anterior() { # <database>: made with the previous version's schema, holding a little of everything
    "$pasta/../tests/dados/cria_banco_anterior.sh" "$1" && "$ISQL" -q -bail -ch UTF8 -user SYSDBA "$1" <<'SQL'
insert into ano_letivo (nano) values (2024);
insert into cursos (cnome) values ('1ª Série');
insert into classes (cnome) values ('A');
insert into disciplinas (cnome) values ('Português');
insert into professores (cnome) values ('Rita Gomes');
insert into escolas (cnome) values ('Escola Vizinha');
insert into alunos (cnome, ntipo) values ('Bruno Souza', 2);
insert into alunos (cnome, ntipo) values ('Carla Dias', 2);
insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, 1, 2024, 2);
insert into periodo_cursos_classes (nperiodo_curso, nclasse, cturno) values (1, 1, 'Manhã');
insert into periodo_cursos_classes (nperiodo_curso, nclasse, cturno) values (1, 1, 'Tarde');
insert into disciplinas_professores_classes (ndisciplina, nprofessor, nperiodo_curso_classe, nnumeroaulas)
  values (1, 1, 1, 4);
insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao, nchamada) values (1, 1, 'Cursando', 1);
insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao, nchamada) values (2, 1, 'Transferido', 2);
insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia_pb) values (1, 1, '7,5');
insert into faltas_bimestrais (naluno_classe, nfalta_pb) values (1, 3);
insert into dispensas (naluno_classe, ndisciplina_professor_classe, cmotivo) values (2, 1, 'Atestado');
insert into transferencias (nescola, naluno_classe, ddata) values (2, 2, '2024-05-02');
insert into usuarios (cnome) values ('Ana');
commit;
SQL
}
# Every row of every table the previous version had.
linhas_anteriores() { # <database>
    local t comandos="set heading off;"
    for t in alunos ano_letivo cursos classes disciplinas professores escolas periodos periodo_cursos \
        periodo_cursos_classes disciplinas_professores_classes alunos_classe notas_bimestrais faltas_bimestrais \
        dispensas transferencias usuarios sistema; do
        comandos+=" select '$t', a.* from $t a order by 2;"
    done
    "$ISQL" -q -ch UTF8 -user SYSDBA "$1" <<< "$comandos" 2>&1
}
versao_de() { # <database>: "<version> <complete>"
    "$ISQL" -q -user SYSDBA "$1" <<< "set heading off; select nversao, ncompleta from versao_banco;" 2>&1 |
        awk 'NF { print $1, $2 }'
}

# A clean one: brought up to this version (every object the programs need, the version row complete),
# every row kept; a second run adds nothing.
limpo=$tmp/anterior_limpo.fdb
anterior "$limpo" >/dev/null 2>&1
antes=$(linhas_anteriores "$limpo")
saida=$("$pasta/atualiza_banco.sh" "$limpo" 2>&1)
rc=$?
depois=$(linhas_anteriores "$limpo")
extras=$("$ISQL" -q -user SYSDBA "$limpo" 2>&1 <<'SQL'
set heading off;
select (select cast(list(nperiodo_curso_classe) as varchar(100)) from travas_classes),
       (select cast(list(naluno_classe) as varchar(100)) from versoes_notas) from rdb$database;
SQL
)
[ $rc -eq 0 ] && [ "$depois" = "$antes" ] && [ "$(grep -c "^alunos_classe " <<< "$antes")" = 2 ] &&
    [[ $saida == *"tabela criada: versao_banco"* ]] && [[ $saida == *"índice criado: uq_periodo_cursos"* ]] &&
    [ "$(tail -n 1 <<< "$saida")" = "versão do banco: $versao_atual" ] && [ "$(versao_de "$limpo")" = "$versao_atual 1" ] &&
    [ "$(awk 'NF { print $1, $2 }' <<< "$extras")" = "1,2 1,2" ]
resultado atualiza_banco_anterior_guarda_cada_linha $? "código $rc" "$saida" "$extras" \
    "$(diff <(echo "$antes") <(echo "$depois"))"
saida=$("$pasta/atualiza_banco.sh" "$limpo" 2>&1)
rc=$?
[ $rc -eq 0 ] && [ -z "$saida" ] && [ "$(linhas_anteriores "$limpo")" = "$antes" ]
resultado atualiza_banco_anterior_de_novo_nada_muda $? "código $rc" "$saida"

# One whose rows break the schema's rules (a course offered twice in a year, "Ana" and "ANA", an
# enrollment "Cursando" in a class "Finalizada"): the update makes all the programs need to mend them and
# keeps every row, leaves out only the keys they break, marks the version not complete, lists each row with
# the window that mends it and exits 3; the rules already hold for new writes. After the mend (as those
# windows write it), a run adds the keys and completes the version.
regras=$tmp/regras.fdb
anterior "$regras" >/dev/null 2>&1 && "$ISQL" -q -bail -user SYSDBA "$regras" <<'SQL' >/dev/null 2>&1
insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, 1, 2024, 2);
insert into alunos_classe (naluno, nperiodo_curso_classe, csituacao, nchamada) values (2, 2, 'Cursando', 1);
update periodo_cursos_classes set csituacao = 'Finalizada' where ncodigo = 2;
insert into usuarios (cnome) values ('ANA');
commit;
SQL
antes=$(linhas_anteriores "$regras")
saida=$("$pasta/atualiza_banco.sh" "$regras" 2>"$tmp/erros")
rc=$?
erros=$(cat "$tmp/erros")
de_novo=$("$pasta/atualiza_banco.sh" "$regras" 2>/dev/null)
rc_de_novo=$?
cria_codigo_sql "$regras" >/dev/null
depois=$("$ISQL" -q -ch UTF8 -user SYSDBA "$regras" 2>&1 <<'SQL'
set heading off;
select cast(list(nperiodo_curso_classe) as varchar(100)) from travas_classes;
select count(*) from versoes_notas;
select count(*) from rdb$indices where rdb$index_name in ('UQ_PERIODO_CURSOS', 'UQ_USUARIOS_NOME');
select (select c from codigo_sql('update alunos_classe set nperiodo_curso_classe = 2, csituacao = ''Cursando'' where ncodigo = 2')) from rdb$database;
SQL
)
[ $rc -eq 3 ] && [ $rc_de_novo -eq 3 ] && [ -z "$de_novo" ] && [ "$(linhas_anteriores "$regras")" = "$antes" ] && [ "$(versao_de "$regras")" = "$versao_atual 0" ] &&
    [[ $saida == *"tabela criada: travas_classes"* ]] && [ "$(tail -n 1 <<< "$saida")" = "versão do banco: $versao_atual (não concluída)" ] &&
    [[ $saida != *"uq_"* ]] && [ "$(awk 'NF { print $1 }' <<< "$depois" | tr '\n' ' ')" = "1,2 3 0 -836 " ] &&
    [[ $erros == *"não foi concluída"* ]] &&
    [[ $erros == *'curso do ano 1: o curso 1 já é oferecido no ano 2024 (tipo 2, período 7) pelo curso do ano 2 - corrija no modreg, ano letivo 2024: "Montagem de classes"'* ]] &&
    [[ $erros == *'curso do ano 2: o curso 1 já é oferecido no ano 2024 (tipo 2, período 7) pelo curso do ano 1 - corrija no modreg'* ]] &&
    [[ $erros == *'usuário 2 (ANA): mesmo nome, em maiúsculas ou minúsculas, que o usuário 1 - corrija no modcad: "Gerenciamente de usuários"'* ]] &&
    [[ $erros == *'matrícula 3 (aluno 2): "Cursando" na classe 2 (1ª Série-A-Anual), que está "Finalizada" - corrija no modreg, ano letivo 2024: "Ficha de notas e faltas" da classe (Reabrir a classe)'* ]] &&
    [ "$(grep -cE '^(curso do ano|usuário|matrícula) ' <<< "$erros")" = 5 ]
resultado atualiza_banco_com_quebras_faz_o_que_corrige_e_lista $? "código $rc, de novo $rc_de_novo" "$saida" "$erros" \
    "$de_novo" "$depois" \
    "$(versao_de "$regras")" "$(diff <(echo "$antes") <(linhas_anteriores "$regras"))"
"$ISQL" -q -user SYSDBA "$regras" <<'SQL' >/dev/null 2>&1
delete from periodo_cursos where ncodigo = 2;
update usuarios set cnome = 'Bia' where ncodigo = 2;
update travas_classes set nperiodo_curso_classe = nperiodo_curso_classe where nperiodo_curso_classe = 2;
update periodo_cursos_classes set csituacao = 'Em andamento' where ncodigo = 2;
commit;
SQL
saida=$("$pasta/atualiza_banco.sh" "$regras" 2>&1)
rc=$?
depois=$("$ISQL" -q -ch UTF8 -user SYSDBA "$regras" 2>&1 <<'SQL'
set heading off;
select (select c from codigo_sql('insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, 1, 2024, 2)')) from rdb$database;
select (select c from codigo_sql('insert into usuarios (cnome) values (''bia'')')) from rdb$database;
select (select c from codigo_sql('update periodo_cursos_classes set csituacao = ''Finalizada'' where ncodigo = 2')) from rdb$database;
SQL
)
[ $rc -eq 0 ] && [ "$(versao_de "$regras")" = "$versao_atual 1" ] &&
    [ "$(awk 'NF { print $1 }' <<< "$depois" | tr '\n' ' ')" = "-803 -803 -836 " ] &&
    [ "$saida" = "índice criado: uq_periodo_cursos
índice criado: uq_usuarios_nome
versão do banco: $versao_atual" ]
resultado atualiza_banco_depois_de_corrigir_traz_as_regras $? "código $rc" "$saida" "$depois" "$(versao_de "$regras")"

# A database of a newer version than the scripts is refused and left as it was.
novo=$tmp/novo.fdb
cp "$limpo" "$novo" && "$ISQL" -q -user SYSDBA "$novo" <<< "update versao_banco set nversao = $mais_novo; commit;" >/dev/null 2>&1
antes=$(linhas_anteriores "$novo")
saida=$("$pasta/atualiza_banco.sh" "$novo" 2>&1)
rc=$?
[ $rc -ne 0 ] && [[ $saida == *"versão mais nova do Velinor (versão $mais_novo do banco; este script é da versão $versao_atual)"* ]] &&
    [[ $saida == *"Nada foi alterado."* ]] && [ "$(versao_de "$novo")" = "$mais_novo 1" ] && [ "$(linhas_anteriores "$novo")" = "$antes" ]
resultado atualiza_banco_recusa_banco_mais_novo $? "código $rc" "$saida"

# The raw tool opens a database of any version, and says first what the programs make of it.
for caso in "anterior:$tmp/anterior_isql.fdb:versão anterior do Velinor (sem versão do banco" \
    "novo:$novo:versão mais nova do Velinor (versão $mais_novo do banco" "atual:$limpo:"; do
    IFS=: read -r nome arquivo aviso <<< "$caso"
    [ "$nome" != anterior ] || "$pasta/../tests/dados/cria_banco_anterior.sh" "$arquivo"
    saida=$("$pasta/abre_isql.sh" "$arquivo" 2>&1 <<< "set heading off; select count(*) from sistema;")
    rc=$?
    if [ -n "$aviso" ]; then
        [ $rc -eq 0 ] && [[ $saida == *"abre_isql.sh: aviso: o banco $arquivo é de uma $aviso"* ]]
    else
        [ $rc -eq 0 ] && [[ $saida != *aviso* ]]
    fi && [ "$(awk 'NF && !/aviso/ { print $1 }' <<< "$saida")" = 1 ]
    resultado "abre_isql_diz_a_versao_$nome" $? "código $rc" "$saida"
done

saida=$("$pasta/atualiza_banco.sh" "$tmp/nenhum.fdb" 2>&1)
[ $? -ne 0 ] && [[ $saida == *"não existe"* ]]
resultado atualiza_banco_sem_banco $? "$saida"

if [ $falhas -ne 0 ]; then
    echo "$falhas verificação(ões) falharam"
    exit 1
fi
exit 0
