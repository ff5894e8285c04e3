#!/bin/bash
# Makes a school database for the benchmarks, of one of three sizes:
#
#   gera_banco.sh 1k|10k|100k <arquivo.fdb>
#
# At 100k: 110,000 students (1 in 20 of the technical level, the rest regular), five school years
# (the last is the current one), 2,500 classes a year of 40 students each, 12 lessons per class, grades
# of the four bimesters and the absences of every enrollment; the past years' enrollments are closed
# (approved, 1 in 15 failed), the current year's are "Cursando". 1k and 10k are the same school scaled
# down (25 and 250 classes a year). Names are first name and two surnames, accents included.
#
# The rows are made inside the database (EXECUTE BLOCK through isql-fb), one year per transaction. The
# texts are those the programs write, without blanks after them: in a choice between literals of
# different lengths (IIF, DECODE) the first is cast to VARCHAR, as a CHAR result would be padded.
# Prints how long it took. FIREBIRD and FIREBIRD_LOCK are passed on to isql-fb as they are.
set -euo pipefail

falha() {
    echo "gera_banco.sh: $*" >&2
    exit 1
}

[ $# -eq 2 ] || { echo "uso: gera_banco.sh 1k|10k|100k <arquivo.fdb>" >&2; exit 2; }
case $1 in
    1k) k=1 ;;
    10k) k=10 ;;
    100k) k=100 ;;
    *) falha "tamanho desconhecido: $1 (1k, 10k ou 100k)" ;;
esac
destino=$2
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ISQL=${ISQL:-isql-fb}

alunos=$((1100 * k))
classes=$((25 * k))      # per year
cursos=5                 # series of the regular level; each has classes/cursos classes a year
anos=5
primeiro_ano=2022
atual=$((primeiro_ano + anos - 1))

inicio=$(date +%s.%N)
"$raiz/banco/cria_banco.sh" "$destino"
# Written without waiting for the disk while it is made; the made database waits for it again, as the
# office's does.
gfix -user SYSDBA -write async "$destino"

isql() {
    local saida
    saida=$("$ISQL" -q -bail -ch UTF8 -c 20000 -user SYSDBA "$destino" 2>&1) || falha "isql-fb: $saida"
    [ -z "$saida" ] || falha "isql-fb: $saida"
}

# Students, courses, class names, subjects, teachers, the school years and their courses.
isql <<SQL
set term ^;
execute block as
  declare i integer = 0;
  declare nomes varchar(400) = 'Ana       João      Maria     José      Antônio   Francisca Carlos    Paulo     Lúcia     Pedro     Luís      Márcia    Marcos    Luana     Gabriel   Rafael    Daniela   Fábio     Juliana   Sérgio    Cláudia   André     Patrícia  Thiago    Letícia   Bruno     Vitória   Caio      Beatriz   Igor      ';
  declare sobrenomes varchar(480) = 'Silva     Santos    Oliveira  Souza     Rodrigues Ferreira  Alves     Pereira   Lima      Gomes     Costa     Ribeiro   Martins   Carvalho  Araújo    Melo      Barbosa   Cardoso   Rocha     Dias      Neves     Andrade   Moreira   Nunes     Marques   Machado   Mendes    Freitas   Brandão   Conceição Simões    Guimarães Assunção  Gonçalves Magalhães Falcão    Peixoto   Teixeira  Correia   Estêvão   Silva     Santos    Oliveira  Souza     Rodrigues Ferreira  Alves     Pereira   ';
  declare nome varchar(60);
begin
  while (i < $alunos) do
  begin
    i = i + 1;
    nome = trim(substring(nomes from mod(i * 7, 30) * 10 + 1 for 10)) || ' ' ||
           trim(substring(sobrenomes from mod(i * 13, 48) * 10 + 1 for 10)) || ' ' ||
           trim(substring(sobrenomes from mod(i * 31 + i / 48, 48) * 10 + 1 for 10));
    insert into alunos (cnome, cra, csexo, cdata_nasc, ccidade, cuf, ntipo)
    values (:nome, :i, iif(mod(:i * 7, 30) in (0, 2, 5, 8, 11, 13, 16, 18, 20, 22, 24, 26, 28), cast('Feminino' as varchar(9)), 'Masculino'),
            lpad(mod(:i, 28) + 1, 2, '0') || '/' || lpad(mod(:i, 12) + 1, 2, '0') || '/' || (2005 + mod(:i, 12)),
            'São Paulo', 'SP', iif(mod(:i, 20) = 0, 1, 2));
  end
  i = 0;
  while (i < $cursos) do
  begin
    i = i + 1;
    insert into cursos (cnome, cgrau, cserie) values (:i || 'ª Série', '1', :i);
  end
  i = 0;
  while (i < $classes / $cursos) do
  begin
    insert into classes (cnome) values (substring('ABCDEFGHIJKLMNOPQRSTUVWXYZ' from mod(:i, 26) + 1 for 1) ||
                                        iif(:i < 26, cast('' as varchar(4)), (:i / 26 + 1)));
    i = i + 1;
  end
  i = 0;
  while (i < 12) do
  begin
    i = i + 1;
    insert into disciplinas (cnome) values (decode(:i, 1, 'Português', 2, 'Matemática', 3, 'História',
      4, 'Geografia', 5, 'Ciências', 6, 'Inglês', 7, 'Educação Física', 8, 'Artes', 9, 'Física', 10, 'Química',
      11, 'Biologia', 'Filosofia'));
  end
  i = 0;
  while (i < $classes / 5 + 10) do
  begin
    i = i + 1;
    insert into professores (cnome) values (trim(substring(:nomes from mod(:i * 11, 30) * 10 + 1 for 10)) ||
      ' ' || trim(substring(:sobrenomes from mod(:i * 17, 48) * 10 + 1 for 10)) || ' Prof. ' || :i);
  end
  i = $primeiro_ano;
  while (i <= $atual) do
  begin
    insert into ano_letivo (nano, ddata_inicial_primeiro_bimestre, ddata_final_quarto_bimestre,
                            nqtde_aulas_semestrais, nqtde_aulas_anuais)
    values (:i, cast(:i || '-02-01' as date), cast(:i || '-12-15' as date), 100, 200);
    i = i + 1;
  end
end^
set term ;^
commit;
SQL

# Each year: its courses, classes, lessons, enrollments, absences and grades (one transaction a year).
regulares=$((alunos - alunos / 20))
for ((a = 0; a < anos; a++)); do
    ano=$((primeiro_ano + a))
    isql <<SQL
set term ^;
execute block as
  declare c integer;
  declare t integer;
  declare d integer;
  declare s integer;
  declare r integer;
  declare pc integer;
  declare classe integer;
  declare aula integer;
  declare matricula integer;
  declare aluno integer;
  declare cursando smallint = $([ $ano = $atual ] && echo 1 || echo 0);
  declare situacao varchar(20);
  declare n1 varchar(10);
  declare n2 varchar(10);
  declare n3 varchar(10);
  declare n4 varchar(10);
  declare seat integer = 0;
begin
  c = 0;
  while (c < $cursos) do
  begin
    c = c + 1;
    insert into periodo_cursos (nperiodo, ncurso, nano_letivo, ntipo) values (7, :c, $ano, 2)
    returning ncodigo into :pc;
    t = 0;
    while (t < $classes / $cursos) do
    begin
      t = t + 1;
      insert into periodo_cursos_classes (nperiodo_curso, nclasse, cturno, cnumero, ntitular, csituacao)
      values (:pc, :t, decode(mod(:t, 3), 0, cast('Manhã' as varchar(5)), 1, 'Tarde', 'Noite'), :t, 0,
              iif(:cursando = 1, cast('Em andamento' as varchar(12)), 'Finalizada'))
      returning ncodigo into :classe;
      -- the lessons of the class: the first of them, in order, are its rows of the grade sheet
      d = 0;
      while (d < 12) do
      begin
        d = d + 1;
        insert into disciplinas_professores_classes (ndisciplina, nprofessor, nperiodo_curso_classe, nnumeroaulas)
        values (:d, 1 + mod(:classe * 12 + :d, $classes / 5 + 10), :classe, 80);
      end
      s = 0;
      while (s < 40) do
      begin
        -- the regular students in turn, each year starting further on, so that some are not enrolled
        r = mod(:seat + $a * $((alunos / 12)), $regulares);
        aluno = (r / 19) * 20 + mod(r, 19) + 1;
        seat = seat + 1;
        s = s + 1;
        situacao = iif(:cursando = 1, cast('Cursando' as varchar(9)),
                        iif(mod(:aluno + $a, 15) = 0, cast('Reprovado' as varchar(9)), 'Aprovado'));
        insert into alunos_classe (naluno, nperiodo_curso_classe, ddata_matricula, csituacao, cobs, nchamada)
        values (:aluno, :classe, cast('$ano-02-01' as date) + mod(:aluno, 20), :situacao, '', :s)
        returning ncodigo into :matricula;
        insert into faltas_bimestrais (naluno_classe, nfalta_pb, nfalta_sb, nfalta_tb, nfalta_qb, ntotal_faltas)
        values (:matricula, mod(:aluno, 5), mod(:aluno, 3), mod(:aluno, 4), mod(:aluno, 2),
                mod(:aluno, 5) + mod(:aluno, 3) + mod(:aluno, 4) + mod(:aluno, 2));
        for select ncodigo from disciplinas_professores_classes where nperiodo_curso_classe = :classe
            into :aula do
        begin
          n1 = (4 + mod(:aluno + :aula, 7)) || ',' || (mod(:aula, 2) * 5);
          n2 = (3 + mod(:aluno * 3 + :aula, 8)) || ',0';
          n3 = (5 + mod(:aluno + :aula * 7, 6)) || ',5';
          n4 = (4 + mod(:aluno * 7 + :aula, 7)) || ',0';
          insert into notas_bimestrais (naluno_classe, ndisciplina_professor_classe, cmedia_pb, cmedia_sb,
                                        cmedia_tb, cmedia_qb, ctotal_de_pontos, cmedia, cconceito, crecuperacao,
                                        cmedia_final, cconceito_professor, cresultado_final)
          values (:matricula, :aula, :n1, :n2, :n3, :n4, '', '', iif(:cursando = 1, cast('' as varchar(8)), 'Aprovado'), '---', '',
                  '', iif(:cursando = 1, cast('' as varchar(9)), :situacao));
        end
      end
    end
  end
end^
set term ;^
commit;
SQL
done

gfix -user SYSDBA -write sync "$destino"
fim=$(date +%s.%N)
printf 'banco %s feito em %.0f s: %d alunos, %d classes por ano, %d anos (%s)\n' "$1" \
    "$(echo "$fim - $inicio" | bc)" "$alunos" "$classes" "$anos" "$destino"
