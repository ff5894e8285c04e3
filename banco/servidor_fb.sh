#!/bin/bash
# A Firebird server on the loopback for the tests that go through
# "localhost:/path/file.fdb", as several desktops sharing one database would.
#
#   servidor_fb.sh start  <estado>   start the server (needs root)
#   servidor_fb.sh stop   <estado>   stop the server started with that <estado>
#   servidor_fb.sh status <estado>   exit 0 while it runs
#   servidor_fb.sh senha  <estado>   print the SYSDBA password
#   servidor_fb.sh arquivo_senha <estado>
#                                    print the file holding the password alone
#   servidor_fb.sh pasta  <estado>   print a folder the server can create
#                                    databases in (removed by stop)
#
# <estado> keeps the server's PID, its output, the password file (mode 600)
# and the name of the data folder. The password is the one the package keeps
# in /etc/firebird/3.0/SYSDBA.password; when that file holds none, a random
# one is given to SYSDBA and kept only in <estado>.

set -u

falha() {
    echo "servidor_fb.sh: $*" >&2
    exit 1
}

uso() {
    echo "uso: servidor_fb.sh start|stop|status|senha|arquivo_senha|pasta <estado-dir>" >&2
    exit 2
}

[ $# -eq 2 ] && [ -n "$2" ] || uso
acao=$1
estado=$2

SERVIDOR=/usr/sbin/firebird
ARQUIVO_SENHA_SISTEMA=/etc/firebird/3.0/SYSDBA.password
BANCO_SEGURANCA=/var/lib/firebird/3.0/system/security3.fdb
PORTA=3050

arquivo_pid=$estado/firebird.pid
arquivo_saida=$estado/firebird.saida
arquivo_senha=$estado/sysdba.senha
arquivo_pasta=$estado/pasta_dados

# PID of the server started with this <estado>, when it still runs.
pid_ativo() {
    local pid
    [ -r "$arquivo_pid" ] || return 1
    pid=$(cat "$arquivo_pid")
    [[ $pid =~ ^[0-9]+$ ]] || return 1
    [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$SERVIDOR" ] || return 1
    echo "$pid"
}

# Local addresses (hex, as in /proc/net/tcp*) listening on the port.
escutando() {
    local porta_hex
    porta_hex=$(printf '%04X' "$PORTA")
    awk -v p=":$porta_hex" '$4 == "0A" && substr($2, length($2) - 4) == p { print $2 }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# The server reads only the system's own configuration and lock folder.
sem_ambiente_do_projeto() {
    env -u FIREBIRD -u FIREBIRD_LOCK -u FIREBIRD_TMP -u ISC_USER -u ISC_PASSWORD "$@"
}

como_firebird() {
    sem_ambiente_do_projeto setpriv --reuid=firebird --regid=firebird --init-groups "$@"
}

senha_do_sistema() {
    [ -r "$ARQUIVO_SENHA_SISTEMA" ] || return 0
    ( ISC_PASSWORD=; . "$ARQUIVO_SENHA_SISTEMA" >/dev/null 2>&1; printf '%s' "${ISC_PASSWORD-}" )
}

# Gives SYSDBA a new random password in the security database (server down).
define_senha_aleatoria() {
    local senha saida
    senha=$(head -c 24 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 20)
    [ ${#senha} -ge 16 ] || falha "não consegui gerar uma senha"
    saida=$(printf "create or alter user sysdba password '%s';\ncommit;\n" "$senha" |
        como_firebird isql-fb -q -bail -user SYSDBA "$BANCO_SEGURANCA" 2>&1) ||
        falha "não consegui definir a senha de SYSDBA: $saida"
    [ -z "$saida" ] || falha "não consegui definir a senha de SYSDBA: $saida"
    printf '%s' "$senha"
}

inicia() {
    local pid senha i saida enderecos
    [ "$(id -u)" -eq 0 ] || falha "start precisa ser executado como root"
    [ -x "$SERVIDOR" ] || falha "$SERVIDOR não encontrado (pacote firebird3.0-server)"
    id firebird >/dev/null 2>&1 || falha "o usuário firebird não existe"
    command -v isql-fb >/dev/null 2>&1 || falha "isql-fb não está instalado (pacote firebird3.0-utils)"

    mkdir -p "$estado" || falha "não consegui criar $estado"
    chmod 700 "$estado"
    estado=$(cd "$estado" && pwd)
    arquivo_pid=$estado/firebird.pid
    arquivo_saida=$estado/firebird.saida
    arquivo_senha=$estado/sysdba.senha
    arquivo_pasta=$estado/pasta_dados

    if pid=$(pid_ativo); then
        return 0
    fi
    [ -z "$(escutando)" ] || falha "a porta $PORTA já está em uso por outro processo"

    senha=$(senha_do_sistema)
    if [ -z "$senha" ]; then
        senha=$(define_senha_aleatoria) || exit 1
    fi
    ( umask 077; printf '%s' "$senha" > "$arquivo_senha" ) || falha "não consegui gravar $arquivo_senha"
    chmod 600 "$arquivo_senha"

    install -d -o firebird -g firebird -m 0770 /tmp/firebird /run/firebird3.0 ||
        falha "não consegui preparar /tmp/firebird e /run/firebird3.0"

    : > "$arquivo_saida"
    ( cd / && exec setsid setpriv --reuid=firebird --regid=firebird --init-groups \
          env -u FIREBIRD -u FIREBIRD_LOCK -u FIREBIRD_TMP -u ISC_USER -u ISC_PASSWORD \
          "$SERVIDOR" ) </dev/null >>"$arquivo_saida" 2>&1 &
    pid=$!
    echo "$pid" > "$arquivo_pid"

    for ((i = 0; i < 150; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            rm -f "$arquivo_pid"
            falha "o servidor terminou ao iniciar: $(cat "$arquivo_saida")"
        fi
        [ -n "$(escutando)" ] && break
        sleep 0.1
    done
    enderecos=$(escutando)
    if [ -z "$enderecos" ]; then
        para
        falha "o servidor não abriu 127.0.0.1:$PORTA em 15 s"
    fi
    # Only the loopback: 127.0.0.1 or ::1.
    if grep -qv -e '^0100007F:' -e '^00000000000000000000000001000000:' <<< "$enderecos"; then
        para
        falha "o servidor escuta fora do loopback; ajuste RemoteBindAddress = localhost em /etc/firebird/3.0/firebird.conf"
    fi

    # The password must open the server: the answer for a missing file is an
    # I/O error, for a wrong password a login refusal.
    saida=$(echo "quit;" | sem_ambiente_do_projeto ISC_USER=SYSDBA ISC_PASSWORD="$senha" \
        isql-fb -q "localhost:/velinor-nao-existe/x.fdb" 2>&1)
    if [[ $saida == *"password are not defined"* ]]; then
        para
        falha "a senha de $ARQUIVO_SENHA_SISTEMA não é aceita pelo servidor (dpkg-reconfigure firebird3.0 a redefine)"
    fi

    local pasta
    pasta=$(mktemp -d /tmp/velinor-srv-XXXXXX) || { para; falha "não consegui criar a pasta de dados"; }
    chown firebird:firebird "$pasta" && chmod 0770 "$pasta"
    echo "$pasta" > "$arquivo_pasta"
}

para() {
    local pid i pasta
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
    rm -f "$arquivo_pid" "$arquivo_senha"
    if [ -r "$arquivo_pasta" ]; then
        pasta=$(cat "$arquivo_pasta")
        case $pasta in
            /tmp/velinor-srv-*) rm -rf -- "$pasta" ;;
        esac
        rm -f "$arquivo_pasta"
    fi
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
    pasta)
        [ -r "$arquivo_pasta" ] || falha "sem pasta de dados em $estado (o servidor foi iniciado?)"
        cat "$arquivo_pasta" ;;
    *) uso ;;
esac
