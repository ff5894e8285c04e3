#!/bin/bash
# Brings an existing Velinor database up to velinor.sql: adds the indexes it lacks, and computes again
# the statistics of every index (how selective each is: an index made on an empty table keeps the
# statistics of an empty table until they are computed, and the optimizer plans by them). Running it
# again adds nothing.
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

# Every index of the schema, each created only where it is missing; then the statistics of all.
indices=$(grep -E '^create (unique |asc |desc )*index ' "$esquema")
[ -n "$indices" ] || falha "nenhum índice em $esquema"
bloco="set term ^;
execute block returns (criado varchar(63)) as
begin"
while IFS= read -r linha; do
    nome=$(echo "$linha" | sed -E 's/^create (unique |asc |desc )*index ([a-z0-9_$]+) .*/\2/')
    comando=${linha%;}
    bloco+="
  if (not exists (select 1 from rdb\$indices where rdb\$index_name = upper($(literal "$nome")))) then
  begin
    execute statement $(literal "$comando");
    criado = $(literal "$nome");
    suspend;
  end"
done <<< "$indices"
bloco+="
end^
execute block as
  declare indice varchar(63);
begin
  for select trim(rdb\$index_name) from rdb\$indices where coalesce(rdb\$system_flag, 0) = 0 into :indice do
    execute statement 'set statistics index \"' || indice || '\"';
end^
set term ;^
commit;"

conexao="connect $(literal "$banco") user $(literal "$usuario")"
[ -n "$senha" ] && conexao+=" password $(literal "$senha")"
conexao+=";"

saida=$(isql_entrada "set heading off;" "$conexao" "$bloco")
codigo=$?
if [ $codigo -ne 0 ] || echo "$saida" | grep -qE 'Statement failed|SQLSTATE|error'; then
    echo "atualiza_banco.sh: o banco $banco não foi atualizado:" >&2
    printf '%s\n' "$saida" >&2
    exit 1
fi
criados=$(echo "$saida" | awk 'NF' | grep -v '^<null>$' || true)
if [ -n "$criados" ]; then
    echo "$criados" | while read -r n; do echo "índice criado: $n"; done
fi
exit 0
