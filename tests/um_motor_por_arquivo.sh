#!/usr/bin/env bash
# One engine per embedded database file, whatever happens to the lock folders and to the machine's view of
# them. In each case a session holds a row (an uncommitted update through abre_isql.sh), something spoils
# its lock folder or the view of /dev/shm of one side, and a second process opens the file. The case
# passes when the second is refused with a Portuguese message, or is the same engine: it counts the
# holder's attachment and its update of the held row meets the holder's lock. A second engine fails.
# Also: a full shared memory refuses with a message, never a signal, and leaves no folder behind; a
# database being made cannot be opened before it is whole; after everything every file is sound
# (gfix -v -full) and kept the holder's update.
# Other users are played as "nobody" and uid 65533, namespaces with unshare: it needs root (as CI runs
# it). A case that cannot run here says so and is not counted as passing.
set -uo pipefail
bin=$(cd "$1" && pwd)
raiz=$(cd "$(dirname "$0")/.." && pwd)
modelo=$bin/../tests/modelo.fdb
unset FIREBIRD FIREBIRD_LOCK LANG LANGUAGE ISC_USER ISC_PASSWORD
export LC_ALL=C VELINOR_PROGRAMAS=$bin
[ -f "$modelo" ] || { echo "FALHOU: não há o banco modelo $modelo" >&2; exit 1; }
if [ "$(id -u)" != 0 ]; then
  echo "(sem root: nenhum caso pôde rodar)"
  exit 77
fi
tmp=$(mktemp -d)
chmod 755 "$tmp"
mkdir -m 1777 "$tmp/bancos" "$tmp/casa"
# A write to a session that ended must fail, not end this script.
trap '' PIPE
passaram=0 falhas=0 nao_rodaram=0
falha() { echo "FALHOU: $*" >&2; falhas=$((falhas + 1)); }
nao_rodou() { echo "NÃO RODOU: $*"; nao_rodaram=$((nao_rodaram + 1)); }
passou() { echo "ok: $*"; passaram=$((passaram + 1)); }

# Waits for a condition (a command), with a bound far beyond any machine's speed.
espera_por() {
  local n
  for n in $(seq 1200); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# Everything made here goes at the end: sessions, namespaces, lock folders, files.
bancos=() sessoes=() namespaces=()
limpa() {
  local fd pid b id
  for fd in "${sessoes[@]}"; do eval "exec $fd>&-"; done
  sessoes=()
  for pid in "${namespaces[@]}"; do kill "$pid" 2>/dev/null; done
  namespaces=()
  wait
  for b in "${bancos[@]}"; do
    id=$(cat "$b.id")
    rm -rf /dev/shm/velinor-firebird-"$id" /dev/shm/velinor-firebird-"$id"-{2..9}
  done
  rm -rf "$tmp"
}
trap limpa EXIT

# A new database of its own for a case, open to every user (the cases play other users).
novo_banco() { # novo_banco <name> -> its path in $banco
  banco=$tmp/bancos/$1.fdb
  cp "$modelo" "$banco"
  chmod 666 "$banco"
  stat -c '%d-%i' "$banco" > "$banco.id"
  bancos+=("$banco")
}
# The lock folder in /dev/shm that this file's engines use (the only candidate made for a new file).
pasta_de() { ls -d /dev/shm/velinor-firebird-"$(cat "$1.id")"* 2>/dev/null | head -n 1; }

# A mount namespace of its own, kept by a sleeping process, after the given mounts; its pid in $ns.
novo_ns() { # novo_ns <mount commands>
  local saida=$tmp/ns$RANDOM
  unshare -m --propagation private bash -c "$1 && echo pronto && exec sleep 100000" > "$saida" 2>&1 &
  ns=$!
  namespaces+=("$ns")
  espera_por grep -q pronto "$saida" && return 0
  echo "$(cat "$saida")"
  return 1
}
no_ns() { local pid=$1; shift; nsenter -t "$pid" -m "$@"; }
como() { # como <user> <command...>: nobody, or a uid of no account
  local uid=$1 gid=$1
  shift
  [ "$uid" != nobody ] || gid=$(id -gn nobody)
  env HOME="$tmp/casa" setpriv --reuid="$uid" --regid="$gid" --clear-groups "$@"
}

# The holder: an isql-fb session through abre_isql.sh, its update of one row left uncommitted. Returns once
# the row is held; $sessao is its input, $saida_sessao what it printed.
segura() { # segura <database> [command prefix...]
  local banco=$1
  shift
  local base=$tmp/sessao${#sessoes[@]}
  mkfifo "$base.in"
  "$@" "$raiz/banco/abre_isql.sh" "$banco" < "$base.in" > "$base.out" 2>&1 &
  pid_sessao=$!
  exec {sessao}>"$base.in"
  sessoes+=("$sessao")
  saida_sessao=$base.out
  echo "update periodos set cdescricao = 'segurada' where ncodigo = 5; select 'SEGURA' || 'NDO' from rdb\$database;" >&"$sessao"
  segurando() { grep -q SEGURANDO "$saida_sessao" || ! kill -0 "$pid_sessao" 2>/dev/null; }
  espera_por segurando && grep -q SEGURANDO "$saida_sessao" && return 0
  echo "a sessão não segurou a linha: $(cat "$saida_sessao")" >&2
  return 1
}
# The holder commits and ends; it must not have died by a signal meanwhile.
solta() { # solta <case>
  local codigo
  echo "commit;" >&"$sessao"
  eval "exec $sessao>&-"
  wait "$pid_sessao"
  codigo=$?
  [ $codigo -lt 128 ] || falha "$1: a sessão que segurava a linha terminou por um sinal ($codigo): $(cat "$saida_sessao")"
}

# What refuses a file: banco_local's (or the program's) Portuguese word that the file is in use where this
# process cannot reach it, by another user, or that the shared memory is full.
recusa='(não pode ser alcançado|programas do usuário|programas de outro usuário|memória compartilhada)'

# The second process: abre_isql.sh counts the other attachments and updates the held row without waiting.
segundo() { # segundo <case> <database> [command prefix...]
  local caso=$1 banco=$2 saida codigo
  shift 2
  saida=$(printf '%s\n' "set transaction no wait;" \
    "select 'OUTRAS=' || count(*) from mon\$attachments where mon\$attachment_id <> current_connection and mon\$system_flag = 0;" \
    "update periodos set cdescricao = 'segundo' where ncodigo = 5;" "rollback;" |
    "$@" "$raiz/banco/abre_isql.sh" "$banco" 2>&1)
  codigo=$?
  julga "$caso" "$codigo" "$saida"
}
julga() { # julga <case> <exit code> <output>
  local caso=$1 codigo=$2 saida=$3
  if [ "$codigo" != 0 ] && [ "$codigo" -lt 128 ] && [[ $saida =~ $recusa ]]; then
    passou "$caso: recusado ($codigo): $(grep -E "$recusa" <<< "$saida" | head -n 1)"
  elif [[ $saida =~ OUTRAS=[1-9] ]] && [[ $saida == *"update conflicts with concurrent update"* ]]; then
    passou "$caso: o mesmo motor (viu a sessão e esbarrou na linha segura)"
  else
    falha "$caso: um segundo motor no banco, ou uma recusa sem mensagem (código $codigo): $saida"
  fi
}
# After the holder ended: its update stands.
confere() { # confere <case> <database>
  local saida
  saida=$(echo "select 'VALOR=' || cdescricao from periodos where ncodigo = 5;" | "$raiz/banco/abre_isql.sh" "$2" 2>&1)
  [[ $saida == *"VALOR=segurada"* ]] || falha "$1: a atualização da sessão que segurava a linha se perdeu: $saida"
}

# --- the lock folder spoiled while a session holds a row ---------------------------------------------
registro_removido() { rm -f "$1/arquivo"; }
registro_vazio() { : > "$1/arquivo"; }
registro_truncado() { truncate -s 9 "$1/arquivo"; }
registro_de_outro_banco() { cp "$(pasta_de "$outro")/arquivo" "$1/arquivo"; }
pasta_removida() { rm -rf "$1"; }

novo_banco outro
outro=$banco
echo "select 1 from rdb\$database;" | "$raiz/banco/abre_isql.sh" "$outro" > /dev/null 2>&1
for perturbacao in registro_removido registro_vazio registro_truncado registro_de_outro_banco pasta_removida; do
  novo_banco "$perturbacao"
  if segura "$banco"; then
    "$perturbacao" "$(pasta_de "$banco")"
    segundo "$perturbacao" "$banco"
    solta "$perturbacao"
    confere "$perturbacao" "$banco"
  else
    falha "$perturbacao: a sessão não abriu o banco"
  fi
done

# The same with a program as the second process (cria_usuario, which opens the database at its start).
novo_banco programa_registro_removido
mkdir "$tmp/programa"
cp "$bin/cria_usuario" "$tmp/programa/"
ln -s "$bin/firebird" "$tmp/programa/firebird"
"$raiz/scripts/grava_path.sh" "$tmp/programa/path.txt" "$banco" SYSDBA x
if segura "$banco"; then
  registro_removido "$(pasta_de "$banco")"
  saida=$("$tmp/programa/cria_usuario" < /dev/null 2>&1)
  julga "programa_registro_removido" $? "$saida"
  solta programa_registro_removido
  confere programa_registro_removido "$banco"
fi

# --- another user's session where its owner cannot be looked up (/proc mounted hidepid) ---------------
novo_banco hidepid
if ! novo_ns "mount -t proc -o hidepid=2 proc /proc"; then
  nao_rodou "hidepid: /proc não pôde ser montado com hidepid num espaço de montagem próprio"
elif segura "$banco" como nobody; then
  segundo hidepid "$banco" no_ns "$ns" env HOME="$tmp/casa" setpriv --reuid=65533 --regid=65533 --clear-groups
  solta hidepid
  confere hidepid "$banco"
fi

# --- a process with its own view of /dev/shm ----------------------------------------------------------
novo_banco shm_privada_no_segundo
if ! novo_ns "mount -t tmpfs -o size=16m velinor-teste /dev/shm"; then
  nao_rodou "shm_privada_no_segundo: não foi possível montar um tmpfs próprio em /dev/shm"
elif segura "$banco"; then
  segundo shm_privada_no_segundo "$banco" no_ns "$ns"
  solta shm_privada_no_segundo
  confere shm_privada_no_segundo "$banco"
fi

novo_banco shm_privada_na_sessao
if ! novo_ns "mount -t tmpfs -o size=16m velinor-teste /dev/shm"; then
  nao_rodou "shm_privada_na_sessao: não foi possível montar um tmpfs próprio em /dev/shm"
elif segura "$banco" no_ns "$ns"; then
  segundo shm_privada_na_sessao "$banco"
  solta shm_privada_na_sessao
  confere shm_privada_na_sessao "$banco"
fi

# A read-only /dev/shm: the folder goes beside the file.
novo_banco shm_so_leitura
if ! novo_ns "mount -t tmpfs -o ro,size=1m velinor-teste /dev/shm"; then
  nao_rodou "shm_so_leitura: não foi possível montar um tmpfs só de leitura em /dev/shm"
elif segura "$banco"; then
  segundo shm_so_leitura "$banco" no_ns "$ns"
  solta shm_so_leitura
  confere shm_so_leitura "$banco"
fi

# --- a full shared memory -----------------------------------------------------------------------------
enche() { dd if=/dev/zero of=/dev/shm/enchimento bs=4k > /dev/null 2>&1; true; }
sem_inodes() { local n=0; while touch "/dev/shm/inode$n" 2> /dev/null; do n=$((n + 1)); done; }
export -f enche sem_inodes
# Nothing may die by a signal, or leave a folder in /dev/shm whose record is not whole.
sem_pasta_deixada() { # sem_pasta_deixada <case> <namespace pid>
  local pastas
  pastas=$(no_ns "$2" sh -c 'ls -d /dev/shm/velinor-firebird-* 2>/dev/null')
  [ -z "$pastas" ] || falha "$1: ficou a pasta $pastas"
}
for caso in shm_cheia shm_sem_inodes; do
  novo_banco "$caso"
  if [ $caso = shm_cheia ]; then montagem="mount -t tmpfs -o size=64k velinor-teste /dev/shm && enche"
  else montagem="mount -t tmpfs -o size=16m,nr_inodes=8 velinor-teste /dev/shm && sem_inodes"; fi
  if ! novo_ns "$montagem"; then
    nao_rodou "$caso: não foi possível montar um tmpfs próprio em /dev/shm"
    continue
  fi
  saida=$(echo "select 1 from rdb\$database;" | no_ns "$ns" "$raiz/banco/abre_isql.sh" "$banco" 2>&1)
  codigo=$?
  if [ $codigo != 0 ] && [ $codigo -lt 128 ] && [[ $saida == *"memória compartilhada"* ]] &&
     [[ $saida != *"No space left"* ]]; then
    passou "$caso: abre_isql.sh recusado ($codigo): $saida"
  else
    falha "$caso: abre_isql.sh terminou com $codigo sem dizer que a memória compartilhada está cheia: $saida"
  fi
  saida=$(no_ns "$ns" "$tmp/programa/cria_usuario" < /dev/null 2>&1)
  codigo=$?
  if [ $codigo -lt 128 ] && [[ $saida == *"memória compartilhada"* ]]; then
    passou "$caso: o programa recusado ($codigo)"
  else
    falha "$caso: o programa terminou com $codigo sem dizer que a memória compartilhada está cheia: $saida"
  fi
  sem_pasta_deixada "$caso" "$ns"
done
# (the program above still names the database of programa_registro_removido: a full /dev/shm refuses
# before any database is opened.)

# A session holds a row in a shared memory that then fills up: the second is the same engine, or refused.
novo_banco shm_cheia_com_sessao
if ! novo_ns "mount -t tmpfs -o size=4m velinor-teste /dev/shm"; then
  nao_rodou "shm_cheia_com_sessao: não foi possível montar um tmpfs próprio em /dev/shm"
elif segura "$banco" no_ns "$ns"; then
  no_ns "$ns" bash -c enche
  segundo shm_cheia_com_sessao "$banco" no_ns "$ns"
  solta shm_cheia_com_sessao
  confere shm_cheia_com_sessao "$banco"
fi

# --- a database being made ---------------------------------------------------------------------------
# cria_banco.sh's isql-fb stops halfway through the schema until told to go on; meanwhile a second process
# opens the new file's name.
cat > "$tmp/isql_pausado" <<'FIM'
#!/bin/bash
n=0
while IFS= read -r linha; do
  printf '%s\n' "$linha"
  n=$((n + 1))
  [ $n = 200 ] && { touch "$PAUSA.parou"; read -r _ < "$PAUSA"; }
done | isql-fb "$@"
FIM
chmod 755 "$tmp/isql_pausado"
novo="$tmp/bancos/em_criacao.fdb"
mkfifo "$tmp/pausa"
PAUSA=$tmp/pausa ISQL=$tmp/isql_pausado "$raiz/banco/cria_banco.sh" "$novo" > "$tmp/criacao.out" 2>&1 &
criacao=$!
# Halfway: the schema's first statements sent, and the file being made held by its engine.
segurado() { local f; for f in "$tmp"/bancos/*em_criacao* "$tmp"/bancos/.*em_criacao*; do [ -f "$f" ] && grep -q ":$(stat -c %i "$f") " /proc/locks && return 0; done; return 1; }
if espera_por test -e "$tmp/pausa.parou" && espera_por segurado; then
  saida=$(printf '%s\n' "select 'OUTRAS=' || count(*) from mon\$attachments where mon\$attachment_id <> current_connection and mon\$system_flag = 0;" |
            "$raiz/banco/abre_isql.sh" "$novo" 2>&1)
  codigo=$?
  if [ $codigo != 0 ] && [ ! -e "$novo" ]; then
    passou "banco_em_criacao: o nome ainda não existe ($codigo): $saida"
  elif [[ $saida =~ OUTRAS=[1-9] ]]; then
    passou "banco_em_criacao: o mesmo motor"
  else
    falha "banco_em_criacao: abriu o banco pela metade como um segundo motor (código $codigo): $saida"
  fi
else
  falha "banco_em_criacao: cria_banco.sh não chegou à metade: $(cat "$tmp/criacao.out")"
fi
echo > "$tmp/pausa"
wait $criacao || falha "banco_em_criacao: cria_banco.sh falhou: $(cat "$tmp/criacao.out")"
if [ -f "$novo" ]; then
  stat -c '%d-%i' "$novo" > "$novo.id"
  bancos+=("$novo")
  saida=$(echo "select 'TABELAS=' || count(*) from rdb\$relations where rdb\$system_flag = 0 and rdb\$view_blr is null;" |
            "$raiz/banco/abre_isql.sh" "$novo" 2>&1)
  tabelas=$(echo "select 'TABELAS=' || count(*) from rdb\$relations where rdb\$system_flag = 0 and rdb\$view_blr is null;" |
              "$raiz/banco/abre_isql.sh" "$outro" 2>&1 | grep -o 'TABELAS=[0-9]*')
  [[ $saida == *"$tabelas"* ]] || falha "banco_em_criacao: o banco feito não tem as tabelas do esquema ($tabelas): $saida"
  [ "$(ls -A "$tmp/bancos" | grep -v '\.id$' | grep -c em_criacao)" = 1 ] || falha "banco_em_criacao: ficou um arquivo: $(ls -A "$tmp/bancos")"
else
  falha "banco_em_criacao: o banco não foi posto no lugar"
fi

# --- every file sound, and nothing left ----------------------------------------------------------------
for b in "${bancos[@]}"; do
  saida=$("$bin/banco_local" "$b" gfix -v -full -user SYSDBA "$b" 2>&1) && [ -z "$saida" ] ||
    falha "gfix -v -full $(basename "$b"): $saida"
done
limpa
trap - EXIT
echo "$passaram casos passaram, $falhas falharam, $nao_rodaram não rodaram aqui"
[ $falhas = 0 ] || exit 1
[ $passaram -gt 0 ] || exit 77
exit 0
