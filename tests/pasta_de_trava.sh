#!/usr/bin/env bash
# The lock folder of an embedded database, for every user of the machine, and the database scripts in an
# ordinary shell (no Firebird variable, the POSIX locale):
# - the scripts create, bring up to date and read a database in a folder with accents, and a script and a
#   program open at the same time are one engine on the file (isql-fb sees the program's attachment);
# - the folder left by a deleted file whose inode a new file got does not stop the new file from opening;
# - a file another user's program has open, and folders planted by another user, are refused with a
#   Portuguese message saying so, never "não foi localizado";
# - a file that is no database, and one the user may not open, are said to be so by every script and
#   program, which exit non-zero; a folder made for a file the engine refused is removed;
# - every folder made here is removed.
# Run as root (as CI does), the other user is "nobody"; as a plain user, the cases that need another user
# are not run and the script says so.
set -uo pipefail
bin=$(cd "$1" && pwd)
raiz=$(cd "$(dirname "$0")/.." && pwd)
unset FIREBIRD FIREBIRD_LOCK LANG LANGUAGE
export LC_ALL=C VELINOR_PROGRAMAS=$bin
tmp=$(mktemp -d)
chmod 755 "$tmp"
falhas=0
falha() { echo "FALHOU: $*" >&2; falhas=$((falhas + 1)); }

# The lock folders of the files made here (every candidate name), removed at the end whatever happens.
pastas=()
anota() { local id; id=$(stat -c '%d-%i' "$1"); pastas+=("/dev/shm/velinor-firebird-$id" /dev/shm/velinor-firebird-"$id"-{2..9}); }
programas_abertos=()
limpa() {
  for fd in "${programas_abertos[@]}"; do eval "exec $fd>&-"; done
  programas_abertos=()
  wait
  rm -rf "$tmp" "${pastas[@]}"
}
trap limpa EXIT

outro=
if [ "$(id -u)" = 0 ]; then
  outro=nobody
  mkdir "$tmp/casa_outro" && chown nobody "$tmp/casa_outro"
fi
# Runs a command as the other user (as this one when there is none).
como_outro() {
  if [ -n "$outro" ]; then
    env HOME="$tmp/casa_outro" setpriv --reuid=nobody --regid=nogroup --clear-groups "$@"
  else
    "$@"
  fi
}

# A folder of programs (cria_usuario with its path.txt and the programs' Firebird settings) for a file.
programa_para() { # programa_para <folder> <file.fdb>
  mkdir -p "$1"
  cp "$bin/cria_usuario" "$1/"
  ln -s "$bin/firebird" "$1/firebird"
  "$raiz/scripts/grava_path.sh" "$1/path.txt" "$2" SYSDBA x
}
# Starts that program as a desktop would and leaves it open on the database (it waits at the terminal
# for the first user's name); returns once the file is held (nothing else here has it open).
abre_programa() { # abre_programa <folder> <file.fdb> <fd> [como_outro]
  local pasta=$1 arquivo=$2 fd=$3 pid n
  mkfifo "$pasta/entrada"
  ${4:-} "$pasta/cria_usuario" < "$pasta/entrada" > "$pasta/saida" 2>&1 &
  pid=$!
  eval "exec $fd>\"$pasta/entrada\""
  programas_abertos+=("$fd")
  for n in $(seq 300); do
    grep -q ":$(stat -c '%i' "$arquivo") " /proc/locks && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "o programa não abriu $arquivo: $(cat "$pasta/saida")" >&2
  return 1
}

# --- the scripts, in an ordinary shell, as a plain user ---------------------------------------------
escola="$tmp/Escola Nova/ação"
mkdir -p "$escola"
[ -z "$outro" ] || chown -R nobody "$tmp/Escola Nova"
if saida=$(como_outro "$raiz/banco/cria_banco.sh" "$escola/velinor.fdb" 2>&1); then
  anota "$escola/velinor.fdb"
  saida=$(como_outro "$raiz/banco/atualiza_banco.sh" "$escola/velinor.fdb" 2>&1) ||
    falha "atualiza_banco.sh: $saida"
  saida=$(echo "select cdescricao from periodos where ncodigo = 5;" |
            como_outro "$raiz/banco/abre_isql.sh" "$escola/velinor.fdb" 2>&1)
  [[ $saida == *"Primeiro semestre"* ]] || falha "abre_isql.sh não leu a linha: $saida"

  # A program and the script open together are one engine: isql-fb sees the program's attachment.
  programa_para "$tmp/prog1" "$escola/velinor.fdb"
  [ -z "$outro" ] || chown -R nobody "$tmp/prog1"
  if abre_programa "$tmp/prog1" "$escola/velinor.fdb" 7 como_outro; then
    saida=$(echo "select count(*) from mon\$attachments where mon\$attachment_id <> current_connection and mon\$system_flag = 0;" |
              como_outro "$raiz/banco/abre_isql.sh" "$escola/velinor.fdb" 2>&1)
    [[ $saida =~ [[:space:]]1[[:space:]] ]] || falha "abre_isql.sh não vê o programa aberto no banco: $saida"
  else
    falha "o programa não abriu o banco criado pelo script"
  fi
  exec 7>&-
else
  falha "cria_banco.sh: $saida"
fi

# --- a deleted file's folder and a new file with its inode -----------------------------------------
mkdir "$tmp/compartilhada"
chmod 1777 "$tmp/compartilhada"
antigo="$tmp/compartilhada/antigo.fdb"
cp "$bin/../tests/modelo.fdb" "$antigo"
chmod 666 "$antigo"
anota "$antigo"
inode=$(stat -c %i "$antigo")
saida=$(echo "select 1 from rdb\$database;" | como_outro "$raiz/banco/abre_isql.sh" "$antigo" 2>&1) ||
  falha "o primeiro banco não abriu: $saida"
id_antigo=$(stat -c '%d-%i' "$antigo")
rm -f "$antigo"
# The file system gives the freed inode to the next file most of the time; on a busy disk another file
# may take it first, and the folder left by the deleted file is then put where the new file's would be.
novo="$tmp/compartilhada/novo.fdb"
for n in $(seq 20); do
  cp "$bin/../tests/modelo.fdb" "$novo"
  [ "$(stat -c %i "$novo")" = "$inode" ] && break
  rm -f "$novo"
done
if [ ! -f "$novo" ]; then
  cp "$bin/../tests/modelo.fdb" "$novo"
  mv "/dev/shm/velinor-firebird-$id_antigo" "/dev/shm/velinor-firebird-$(stat -c '%d-%i' "$novo")" ||
    falha "não havia pasta de trava do banco apagado"
  echo "(o inode do banco apagado não voltou: a pasta dele foi posta no lugar da do novo)"
fi
anota "$novo"
[ -d "/dev/shm/velinor-firebird-$(stat -c '%d-%i' "$novo")" ] || falha "a pasta do banco apagado não está no caminho"
programa_para "$tmp/prog2" "$novo"
saida=$(printf 'Secretaria\nabc123\nabc123\n' | "$tmp/prog2/cria_usuario" 2>&1) ||
  falha "a pasta do banco apagado impediu o novo de abrir: $saida"

# --- another user's program has the file open; folders planted by another user ---------------------
if [ -n "$outro" ]; then
  aberto="$tmp/compartilhada/aberto.fdb"
  cp "$bin/../tests/modelo.fdb" "$aberto"
  chmod 666 "$aberto"
  anota "$aberto"
  programa_para "$tmp/prog3" "$aberto"
  chown -R nobody "$tmp/prog3"
  if abre_programa "$tmp/prog3" "$aberto" 8 como_outro; then
    programa_para "$tmp/prog4" "$aberto"
    if saida=$("$tmp/prog4/cria_usuario" </dev/null 2>&1); then
      falha "abriu o banco que os programas de nobody têm aberto"
    fi
    [[ $saida == *"está aberto agora por programas do usuário nobody"* ]] ||
      falha "a mensagem não diz que nobody tem o banco aberto: $saida"
    saida=$(echo "select 1 from rdb\$database;" | "$raiz/banco/abre_isql.sh" "$aberto" 2>&1) &&
      falha "abre_isql.sh abriu o banco que os programas de nobody têm aberto"
    [[ $saida == *"usuário nobody"* ]] || falha "abre_isql.sh não disse por quê: $saida"
  else
    falha "o programa de nobody não abriu o banco"
  fi
  exec 8>&-

  plantado="$tmp/compartilhada/plantado.fdb"
  cp "$bin/../tests/modelo.fdb" "$plantado"
  anota "$plantado"
  for p in "${pastas[@]: -9}"; do mkdir "$p" && chown nobody "$p"; done
  programa_para "$tmp/prog5" "$plantado"
  if saida=$("$tmp/prog5/cria_usuario" </dev/null 2>&1); then
    falha "abriu o banco com todas as pastas de trava de outro usuário"
  fi
  [[ $saida == *"pertencem a outros usuários deste computador (nobody)"* ]] ||
    falha "a mensagem não diz de quem são as pastas: $saida"
  [[ $saida != *"não foi localizado"* ]] || falha "disse que o banco não foi localizado: $saida"
  # one planted folder is passed over for the next name
  rm -rf "${pastas[@]: -8}"
  saida=$(printf 'Secretaria\nabc123\nabc123\n' | "$tmp/prog5/cria_usuario" 2>&1) ||
    falha "a pasta plantada por outro usuário impediu o banco de abrir: $saida"
else
  echo "(sem root: os casos de outro usuário não foram testados)"
fi

# --- a file that cannot be opened: true words, and every script exits non-zero --------------------------
# A text file, and a file with a database's first bytes that the engine then refuses (no folder is left
# for it, as the programs leave none).
texto="$tmp/compartilhada/texto.fdb"
printf 'lista de alunos\n' > "$texto"
anota "$texto"
programa_para "$tmp/prog6" "$texto"
for comando in "$raiz/banco/abre_isql.sh" "$raiz/banco/atualiza_banco.sh" "$tmp/prog6/cria_usuario"; do
  [ "$comando" = "$tmp/prog6/cria_usuario" ] && set -- || set -- "$texto"
  saida=$(echo "select 1 from rdb\$database;" | "$comando" "$@" 2>&1) && falha "$(basename "$comando") abriu um arquivo de texto"
  [[ $saida == *"não é um banco de dados do Velinor"* ]] ||
    falha "$(basename "$comando") não disse que o arquivo não é um banco: $saida"
done
estragado="$tmp/compartilhada/estragado.fdb"
{ printf '\001'; head -c 15 /dev/zero; printf '\000\040\014\200'; head -c 8172 /dev/zero; } > "$estragado"
anota "$estragado"
saida=$(echo "select 1 from rdb\$database;" | "$raiz/banco/abre_isql.sh" "$estragado" 2>&1)
for p in "${pastas[@]: -9}"; do
  [ ! -e "$p" ] || falha "ficou a pasta $p do arquivo que o Firebird recusou: $saida"
done
# A database of one user (mode 600, as run.sh makes it), opened by another: whose it is, not "não foi
# localizado" nor the engine's English.
if [ -n "$outro" ]; then
  privado="$tmp/compartilhada/privado.fdb"
  cp "$bin/../tests/modelo.fdb" "$privado"
  chmod 600 "$privado"
  anota "$privado"
  programa_para "$tmp/prog7" "$privado"
  chown -R nobody "$tmp/prog7"
  for comando in "$raiz/banco/abre_isql.sh" "$raiz/banco/atualiza_banco.sh" "$tmp/prog7/cria_usuario"; do
    [ "$comando" = "$tmp/prog7/cria_usuario" ] && set -- || set -- "$privado"
    saida=$(echo "select 1 from rdb\$database;" | como_outro "$comando" "$@" 2>&1) &&
      falha "$(basename "$comando") abriu como nobody um banco só do root"
    [[ $saida == *"pertence ao usuário root e não pode ser aberto pelo usuário nobody"* ]] ||
      falha "$(basename "$comando") não disse de quem é o banco: $saida"
  done
fi

# --- the folders made here go with the test ---------------------------------------------------------
limpa
trap - EXIT
for p in "${pastas[@]}"; do
  [ ! -e "$p" ] || falha "ficou a pasta $p"
done
[ $falhas = 0 ] && echo "ok"
exit $((falhas > 0))
