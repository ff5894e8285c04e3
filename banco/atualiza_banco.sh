#!/bin/bash
# Brings an existing Velinor database up to velinor.sql: adds the tables, exceptions, procedures, triggers
# and indexes it lacks (and the lock row of every class and the grades' version row of every enrollment
# that has none), computes again the statistics of every index (how selective each is: an index made on an
# empty table keeps the statistics of an empty table until they are computed, and the optimizer plans by
# them), and writes the schema's version into its version row: the programs open only a database of their
# own version. Running it again adds nothing.
# Where the data already breaks a rule of the schema (a course offered twice in one year, two users whose
# names differ only by case, an enrollment "Cursando" in a class not "Em andamento"), it still adds all the
# rest (what the programs need to mend the rows), leaves out only the keys those rows break, marks the
# version as not complete, lists each row with the program and window that mends it, and exits 3: the
# programs then open only those windows, and a run after the mend adds the keys and completes the version.
# A database of a newer version than this script is refused, unchanged.
#
#   atualiza_banco.sh <caminho.fdb | host:/caminho.fdb> [usuario] [senha]
#
# The user defaults to SYSDBA. A plain file path opens the file through Firebird's embedded engine as the
# programs open it (their Firebird settings and the file's lock folder, see comum.sh); close the programs
# first all the same, the indexes are made while nobody uses the tables.
# Prints what it added; on failure says why and exits non-zero.

set -u

. "$(dirname "${BASH_SOURCE[0]}")/comum.sh" atualiza_banco.sh "$@"
banco=$alvo
case $banco in
    /*) [ -f "$banco" ] || falha "o banco $banco não existe" ;;
esac

conexao="connect $(literal "$banco") user $(literal "$usuario")"
[ -n "$senha" ] && conexao+=" password $(literal "$senha")"
conexao+=";"

# Runs the statements; on failure says the database was not brought up to date and exits.
roda() {
    local saida codigo
    saida=$(isql_entrada "set heading off;" "$conexao" "$@")
    codigo=$?
    if [ $codigo -ne 0 ] || echo "$saida" | grep -qE 'Statement failed|SQLSTATE|error'; then
        echo "atualiza_banco.sh: o banco $banco não foi atualizado:" >&2
        printf '%s\n' "$saida" >&2
        exit 1
    fi
    echo "$saida" | sed 's/[[:space:]]*$//' | awk 'NF' | grep -v '^<null>$' || true
}

versao_esquema=$(versao_do_esquema)
[ -n "$versao_esquema" ] || falha "$esquema não escreve a versão do banco"
read -r versao _ <<< "$(roda "$(le_versao_do_banco)")"
if [ "${versao:-0}" -gt "$versao_esquema" ]; then
    falha "o banco $banco é de uma versão mais nova do Velinor (versão $versao do banco; este script é da versão $versao_esquema): atualize os programas e os scripts do Velinor. Nada foi alterado."
fi

# The rows that break the schema's rules, one line each with the program and window that mend it; read
# before anything is changed. The level of a course of the year or a class names its program.
programa="case pc.ntipo when 1 then 'modetr' when 2 then 'modreg' when 3 then 'modinf' else 'programa do tipo ' || pc.ntipo end"
quebras=$(roda "
select 'curso do ano ' || pc.ncodigo || ': o curso ' || pc.ncurso || ' já é oferecido no ano ' || pc.nano_letivo
       || ' (tipo ' || pc.ntipo || ', período ' || pc.nperiodo || ') pelo curso do ano '
       || (select cast(list(o.ncodigo, ', ') as varchar(1000)) from periodo_cursos o
             where o.ncodigo <> pc.ncodigo and o.nano_letivo = pc.nano_letivo and o.ntipo = pc.ntipo
             and o.ncurso = pc.ncurso and o.nperiodo = pc.nperiodo)
       || ' - corrija no ' || $programa || ', ano letivo ' || pc.nano_letivo
       || ': \"Montagem de classes\" (passe as classes de um deles para o outro) e \"Cursos do ano letivo\" (exclua o repetido)'
  from periodo_cursos pc
  where exists (select 1 from periodo_cursos o where o.ncodigo <> pc.ncodigo and o.nano_letivo = pc.nano_letivo
                  and o.ntipo = pc.ntipo and o.ncurso = pc.ncurso and o.nperiodo = pc.nperiodo)
  order by pc.ncodigo;
select 'usuário ' || u.ncodigo || ' (' || u.cnome || '): mesmo nome, em maiúsculas ou minúsculas, que o usuário '
       || (select cast(list(o.ncodigo, ', ') as varchar(1000)) from usuarios o
             where o.ncodigo <> u.ncodigo and upper(o.cnome) = upper(u.cnome))
       || ' - corrija no modcad: \"Gerenciamente de usuários\" (mude o nome de um deles)'
  from usuarios u
  where exists (select 1 from usuarios o where o.ncodigo <> u.ncodigo and upper(o.cnome) = upper(u.cnome))
  order by u.ncodigo;
select 'matrícula ' || ac.ncodigo || ' (aluno ' || ac.naluno || '): \"Cursando\" na classe ' || t.ncodigo
       || ' (' || coalesce(c.cnome, '') || '-' || coalesce(cl.cnome, '') || '-' || coalesce(p.cdescricao, '')
       || '), que está \"' || coalesce(t.csituacao, '') || '\" - corrija no ' || $programa
       || ', ano letivo ' || pc.nano_letivo || ': '
       || iif(pc.ntipo = 3, '\"Promoção de classes\" (Desfazer Promoção da classe)',
              '\"Ficha de notas e faltas\" da classe (Reabrir a classe)')
  from alunos_classe ac join periodo_cursos_classes t on t.ncodigo = ac.nperiodo_curso_classe
    left join periodo_cursos pc on pc.ncodigo = t.nperiodo_curso
    left join cursos c on c.ncodigo = pc.ncurso
    left join classes cl on cl.ncodigo = t.nclasse
    left join periodos p on p.ncodigo = pc.nperiodo
  where ac.csituacao = 'Cursando' and t.csituacao is distinct from 'Em andamento'
  order by ac.ncodigo;")

# One statement of the schema per line of the output: from each line that starts one (the pattern) to the
# line that ends it (the pattern), joined by line ends.
comandos() {
    awk -v inicio="$1" -v fim="$2" '
        $0 ~ inicio { dentro = 1; texto = "" }
        dentro { texto = texto (texto == "" ? "" : "\\n") $0 }
        dentro && $0 ~ fim { dentro = 0; print texto }' "$esquema"
}

# The statements that create, in one transaction, each object the statements name (the name is the
# word after "<verb> " that the pattern matches) that is not in the system table (its name column) yet;
# run, they print "<kind> criada: <name>" for each.
o_que_falta() { # <"<kind> criada|criado"> <system table> <name column> <pattern before the name> <statements>
    [ -n "$5" ] || return 0
    printf '%s\n' "$5" | awk -v tipo="$1" -v tabela="$2" -v coluna="$3" -v antes="$4" '
        function literal(t) { gsub(/\047/, "\047\047", t); return "\047" t "\047" }
        BEGIN { print "set term ^;\nexecute block returns (criado varchar(80)) as\nbegin" }
        {
            comando = $0
            match(comando, antes "[a-z0-9_$]+")
            nome = substr(comando, RSTART, RLENGTH)
            sub(antes, "", nome)
            gsub(/\\n/, "\n", comando)
            sub(/[;^]$/, "", comando)
            print "  if (not exists (select 1 from " tabela " where " coluna " = upper(" literal(nome) "))) then"
            print "  begin\n    execute statement " literal(comando) ";"
            print "    criado = " literal(tipo ": " nome) ";\n    suspend;\n  end"
        }
        END { print "end^\nset term ;^\ncommit;" }'
}

indices=$(grep -E '^create (unique |asc |desc )*index ' "$esquema")
[ -n "$indices" ] || falha "nenhum índice em $esquema"
# The keys that rows of the database still break wait for the run after they are mended.
grep -q '^curso do ano ' <<< "$quebras" && indices=$(grep -v '^create unique index uq_periodo_cursos ' <<< "$indices")
grep -q '^usuário ' <<< "$quebras" && indices=$(grep -v '^create unique index uq_usuarios_nome ' <<< "$indices")
completa=1
[ -z "$quebras" ] || completa=0

# In one run of isql: tables, exceptions, procedures and triggers, each kind committed before the next
# refers to it; the lock row of every class and the grades' version row of every enrollment that lacks one
# (those made before their table, or while this script ran); every index of the schema, each created only
# where it is missing (the keys broken by rows left out); the statistics of all; last, the version, where
# it changes.
roda "$(o_que_falta "tabela criada" 'rdb$relations' 'rdb$relation_name' '^create table ' \
        "$(comandos '^create table ' '^\\);')")" \
    "$(o_que_falta "exceção criada" 'rdb$exceptions' 'rdb$exception_name' '^create exception ' \
        "$(comandos '^create exception ' ';$')")" \
    "$(o_que_falta "procedimento criado" 'rdb$procedures' 'rdb$procedure_name' '^create procedure ' \
        "$(comandos '^create procedure ' '^end\\^$')")" \
    "$(o_que_falta "gatilho criado" 'rdb$triggers' 'rdb$trigger_name' '^create trigger ' \
        "$(comandos '^create trigger ' '^end\\^$')")" \
    "insert into travas_classes (nperiodo_curso_classe)
  select t.ncodigo from periodo_cursos_classes t
  where not exists (select 1 from travas_classes v where v.nperiodo_curso_classe = t.ncodigo);
insert into versoes_notas (naluno_classe)
  select m.ncodigo from alunos_classe m
  where not exists (select 1 from versoes_notas v where v.naluno_classe = m.ncodigo);
commit;" \
    "$(o_que_falta "índice criado" 'rdb$indices' 'rdb$index_name' '^create (unique |asc |desc )*index ' \
        "$indices")" \
    "set term ^;
execute block as
  declare indice varchar(63);
begin
  for select trim(rdb\$index_name) from rdb\$indices where coalesce(rdb\$system_flag, 0) = 0 into :indice do
    execute statement 'set statistics index \"' || indice || '\"';
end^
set term ;^
commit;" \
    "set term ^;
execute block returns (versao varchar(80)) as
begin
  if (not exists (select 1 from versao_banco where ncodigo = 1 and nversao = $versao_esquema
                  and ncompleta = $completa)) then
  begin
    update or insert into versao_banco (ncodigo, nversao, ncompleta) values (1, $versao_esquema, $completa)
      matching (ncodigo);
    versao = 'versão do banco: $versao_esquema' || iif($completa = 1, '', ' (não concluída)');
    suspend;
  end
end^
set term ;^
commit;"
if [ -n "$quebras" ]; then
    {
        echo "atualiza_banco.sh: a atualização do banco $banco não foi concluída: estes registros quebram as"
        echo "regras do banco. Até que sejam corrigidos, os programas abrem só as janelas que os corrigem;"
        echo "corrija cada um na janela indicada e rode este script de novo:"
        printf '%s\n' "$quebras"
    } >&2
    exit 3
fi
exit 0
