#!/bin/bash
# A private Firebird server on the loopback for the tests that reach a database
# over the network, as several desktops sharing one database would.
#
#   servidor_fb.sh start    <estado>   start the server (as the running user)
#   servidor_fb.sh stop     <estado>   stop the server started with that <estado>
#   servidor_fb.sh status   <estado>   exit 0 while it runs
#   servidor_fb.sh senha    <estado>   print the SYSDBA password
#   servidor_fb.sh arquivo_senha <estado>
#                                      print the file holding the password alone
#   servidor_fb.sh endereco <estado>   print "localhost/<port>", what precedes
#                                      ":/path/file.fdb" in a data source
#   servidor_fb.sh pasta    <estado>   print a folder the server can create
#                                      databases in (removed by stop)
#
# Everything the server uses lives in <estado>: its configuration folder
# (links to the system's plugins and messages, a firebird.conf of its own),
# its security database with a random SYSDBA password, its lock and tmp
# folders, its data folder, PID and output. It runs as the user who starts it
# and listens on a free port of 127.0.0.1 only. Nothing of the machine's own
# Firebird server (port 3050, /etc/firebird, its security database,
# /tmp/firebird) is read or changed, so it needs no root and starts beside a
# server already running on this machine, or beside another suite's.

set -u

falha() {
    echo "servidor_fb.sh: $*" >&2
    exit 1
}

uso() {
    echo "uso: servidor_fb.sh start|stop|status|senha|arquivo_senha|endereco|pasta <estado-dir>" >&2
    exit 2
}

[ $# -eq 2 ] && [ -n "$2" ] || uso
acao=$1
estado=$2

SERVIDOR=/usr/sbin/firebird
FB_SISTEMA=/usr/lib/x86_64-linux-gnu/firebird/3.0
ESQUEMA_SEGURANCA=/usr/share/firebird/3.0/security.sql

define_arquivos() {
    arquivo_pid=$estado/firebird.pid
    arquivo_saida=$estado/firebird.saida
    arquivo_senha=$estado/sysdba.senha
    arquivo_porta=$estado/porta
    pasta_conf=$estado/conf
    pasta_lock=$estado/lock
    pasta_tmp=$estado/tmp
    pasta_dados=$estado/dados
    banco_seguranca=$estado/security3.fdb
}
define_arquivos

# PID of the server started with this <estado>, when it still runs.
pid_ativo() {
    local pid
    [ -r "$arquivo_pid" ] || return 1
    pid=$(cat "$arquivo_pid")
    [[ $pid =~ ^[0-9]+$ ]] || return 1
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$SERVIDOR" ] || return 1
    echo "$pid"
}

# Ports (decimal) someone listens on, over IPv4 or IPv6.
portas_em_uso() {
    awk '$4 == "0A" { split($2, a, ":"); print strtonum("0x" a[2]) }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Lines of /proc/net/tcp* for the sockets of the process listening.
escutas_do_processo() {
    local pid=$1 inodes
    inodes=$(find "/proc/$pid/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null |
        sed -n 's/^socket:\[\([0-9]*\)\]$/\1/p' | sort -u)
    [ -n "$inodes" ] || return 0
    awk -v lista="$(echo $inodes)" 'BEGIN { n = split(lista, v, " "); for (i = 1; i <= n; i++) quer[v[i]] = 1 }
        $4 == "0A" && ($10 in quer) { print $2 }' /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

porta_livre() {
    local usadas p i
    usadas=" $(portas_em_uso | tr '\n' ' ') "
    for ((i = 0; i < 200; i++)); do
        p=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
        [[ $usadas == *" $p "* ]] || { echo "$p"; return 0; }
    done
    return 1
}

# The engine reads only this run's configuration, lock and tmp folders.
no_ambiente() {
    env -u ISC_USER -u ISC_PASSWORD FIREBIRD="$pasta_conf" FIREBIRD_LOCK="$pasta_lock" \
        FIREBIRD_TMP="$pasta_tmp" "$@"
}

escreve_configuracao() {
    local porta=$1 item
    mkdir -p "$pasta_conf" || return 1
    for item in firebird.msg intl plugins lib UDF; do
        ln -sfn "$FB_SISTEMA/$item" "$pasta_conf/$item" || return 1
    done
    : > "$pasta_conf/plugins.conf"
    printf 'security.db = %s\n' "$banco_seguranca" > "$pasta_conf/databases.conf"
    cat > "$pasta_conf/firebird.conf" <<EOF
ServerMode = Super
RemoteServicePort = $porta
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $banco_seguranca
Providers = Remote, Engine12, Loopback
EOF
}

# The security database, made with the embedded engine, with SYSDBA given the password.
cria_seguranca() {
    local senha=$1 saida
    saida=$( { printf "create database '%s' user SYSDBA;\n" "$banco_seguranca"
               cat "$ESQUEMA_SEGURANCA"
               printf "\ncommit;\n" ; } | no_ambiente isql-fb -q -bail 2>&1) ||
        { echo "$saida"; return 1; }
    saida=$(printf "create or alter user SYSDBA password '%s' using plugin Srp;\ncommit;\n" "$senha" |
        no_ambiente isql-fb -q -bail -user SYSDBA "$banco_seguranca" 2>&1) ||
        { echo "$saida"; return 1; }
    [ -z "$saida" ] || { echo "$saida"; return 1; }
}

inicia() {
    local pid senha i saida enderecos porta tentativa
    [ -x "$SERVIDOR" ] || falha "$SERVIDOR não encontrado (pacote firebird3.0-server-core)"
    command -v isql-fb >/dev/null 2>&1 || falha "isql-fb não está instalado (pacote firebird3.0-utils)"
    [ -r "$ESQUEMA_SEGURANCA" ] || falha "$ESQUEMA_SEGURANCA não encontrado (pacote firebird3.0-common)"

    mkdir -p "$estado" || falha "não consegui criar $estado"
    chmod 700 "$estado"
    estado=$(cd "$estado" && pwd)
    define_arquivos

    if pid_ativo >/dev/null; then
        return 0
    fi
    mkdir -p "$pasta_lock" "$pasta_tmp" "$pasta_dados" || falha "não consegui criar as pastas em $estado"

    senha=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    [ ${#senha} -ge 16 ] || falha "não consegui gerar uma senha"
    ( umask 077; printf '%s' "$senha" > "$arquivo_senha" ) || falha "não consegui gravar $arquivo_senha"

    # Another process may take the port between the choice and the bind: then try another.
    for ((tentativa = 0; tentativa < 5; tentativa++)); do
        porta=$(porta_livre) || falha "não encontrei uma porta livre no loopback"
        escreve_configuracao "$porta" || falha "não consegui escrever a configuração em $pasta_conf"
        if [ ! -e "$banco_seguranca" ]; then
            saida=$(cria_seguranca "$senha") || falha "não consegui criar o banco de segurança: $saida"
        fi

        : > "$arquivo_saida"
        ( cd / && exec setsid env -u ISC_USER -u ISC_PASSWORD FIREBIRD="$pasta_conf" \
              FIREBIRD_LOCK="$pasta_lock" FIREBIRD_TMP="$pasta_tmp" "$SERVIDOR" ) \
            </dev/null >>"$arquivo_saida" 2>&1 &
        pid=$!
        echo "$pid" > "$arquivo_pid"

        enderecos=
        for ((i = 0; i < 150; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            enderecos=$(escutas_do_processo "$pid")
            [ -n "$enderecos" ] && break
            sleep 0.1
        done
        if [ -n "$enderecos" ]; then
            break
        fi
        para_processo
    done
    [ -n "$enderecos" ] || falha "o servidor não abriu uma porta do loopback: $(cat "$arquivo_saida" 2>/dev/null)"
    # Only the loopback: 127.0.0.1 or ::1.
    if grep -qv -e '^0100007F:' -e '^00000000000000000000000001000000:' <<< "$enderecos"; then
        para
        falha "o servidor escuta fora do loopback"
    fi
    echo "$porta" > "$arquivo_porta"

    # The password must open the server: the answer for a missing file is an I/O error, for a wrong
    # password a login refusal.
    saida=$(echo "quit;" | no_ambiente ISC_USER=SYSDBA ISC_PASSWORD="$senha" \
        isql-fb -q "localhost/$porta:/velinor-nao-existe/x.fdb" 2>&1)
    if [[ $saida == *"password are not defined"* ]]; then
        para
        falha "o servidor não aceita a senha de SYSDBA: $saida"
    fi
}

para_processo() {
    local pid i
    if pid=$(pid_ativo); then
        kill -TERM "$pid" 2>/dev/null
        for ((i = 0; i < 100; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$pid" 2>/dev/null; then
            kill -KILL "$pid" 2>/dev/null
            sleep 0.2
        fi
        kill -0 "$pid" 2>/dev/null && falha "o servidor (PID $pid) não terminou"
    fi
    rm -f "$arquivo_pid"
}

para() {
    para_processo
    rm -rf -- "$pasta_dados" "$pasta_conf" "$pasta_lock" "$pasta_tmp"
    rm -f -- "$arquivo_senha" "$arquivo_porta" "$banco_seguranca"
    return 0
}

case $acao in
    start) inicia ;;
    stop) para ;;
    status) pid_ativo >/dev/null ;;
    senha)
        [ -r "$arquivo_senha" ] || falha "sem senha em $estado (o servidor foi iniciado?)"
        cat "$arquivo_senha"; echo ;;
    arquivo_senha)
        [ -r "$arquivo_senha" ] || falha "sem senha em $estado (o servidor foi iniciado?)"
        echo "$(cd "$estado" && pwd)/sysdba.senha" ;;
    endereco)
        [ -r "$arquivo_porta" ] || falha "sem porta em $estado (o servidor foi iniciado?)"
        echo "localhost/$(cat "$arquivo_porta")" ;;
    pasta)
        [ -d "$pasta_dados" ] || falha "sem pasta de dados em $estado (o servidor foi iniciado?)"
        (cd "$pasta_dados" && pwd) ;;
    *) uso ;;
esac
