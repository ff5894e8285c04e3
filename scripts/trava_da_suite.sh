# Sourced by test.sh and bench/carga_varios_computadores.sh: one run of either at a time on this machine
# (each starts a Firebird server of its own for the tests of several desktops). Holds the lock on fd 9
# until the script ends; a server started under it is given no copy of fd 9 ("9<&-"), so a server left
# behind never holds it. A read-only open is enough for flock, so a plain user shares the file root made.
trava_da_suite=${VELINOR_TRAVA_DA_SUITE:-/tmp/velinor-suite.lock}
if [ ! -e "$trava_da_suite" ]; then
  (umask 0; : >>"$trava_da_suite") 2>/dev/null || true
fi
exec 9<"$trava_da_suite"
flock 9
