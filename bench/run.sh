#!/bin/bash
# Runs every benchmark on a school of the given size:
#
#   bench/run.sh 1k|10k|100k [rounds]
#
# Builds the benchmarks (in build/, as test.sh does, or in $VELINOR_BENCH_BUILD), makes the school database of that size with
# gera_banco.sh or reuses the one made before (kept in $VELINOR_BENCH_CACHE, ~/.cache/velinor-bench by
# default, outside the repository; made again when gera_banco.sh or the schema changes), and keeps
# beside it a copy without those indexes: the schema before them, on which the lists' earlier statements
# are measured. The school is kept as creation leaves it, its index statistics never computed (as in an
# office whose database was made empty and filled by the programs): banco/atualiza_banco.sh is not run
# on it, as it computes them. Each benchmark runs at the size given and prints lines
#   name: ratio R (program X ms, reference Y ms, median of N rounds)
# against the task's bare statements, and, for a task that replaced an earlier one, lines
#   name, antes e depois: ...: program X ms, before Y ms (before/program Z), median of N rounds
# which are printed apart: they compare with other work, not with the bare statements. The lines are kept
# per size; at the end the program times of every size measured so far are printed side by side with the
# rows each task shows (a task measured against several references, once).
set -euo pipefail

case ${1-} in
    1k | 10k | 100k) tamanho=$1 ;;
    *) echo "uso: bench/run.sh 1k|10k|100k [rodadas]" >&2; exit 2 ;;
esac
rodadas=${2:-5}
raiz=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cache=${VELINOR_BENCH_CACHE:-$HOME/.cache/velinor-bench}
mkdir -p "$cache/lock"

cd "$raiz"
build=${VELINOR_BENCH_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target bench_escola bench_classe bench_cad_aluno bench_matriculas >/dev/null
export FIREBIRD=$raiz/$build/bin/firebird FIREBIRD_LOCK=$cache/lock
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
(cd "$build" && ctest -R cria_banco_modelo >/dev/null) || { echo "run.sh: o banco modelo não foi criado" >&2; exit 1; }

versao=$(cat bench/gera_banco.sh banco/velinor.sql | sha1sum | cut -c1-8)
banco=$cache/escola-$tamanho-$versao.fdb
sem_indices=$cache/escola-$tamanho-$versao-sem-indices.fdb
if [ ! -f "$banco" ]; then
    rm -f "$cache/escola-$tamanho-"*.fdb "$banco.parcial"
    bench/gera_banco.sh "$tamanho" "$banco.parcial" >&2
    mv "$banco.parcial" "$banco"
fi
if [ ! -f "$sem_indices" ] || [ "$banco" -nt "$sem_indices" ]; then
    cp "$banco" "$sem_indices.parcial"
    grep -E '^create (unique |asc |desc )*index ' banco/velinor.sql |
        sed -E 's/^create (unique |asc |desc )*index ([a-z0-9_$]+) .*/drop index \2;/' |
        isql-fb -q -bail -user SYSDBA "$sem_indices.parcial"
    mv "$sem_indices.parcial" "$sem_indices"
fi

# Every benchmark of this size, one after the other (a new one gets its line here); each line is shown as
# it comes, then all of them again, the ratios first and the before/after figures apart.
resultado=$cache/resultados-$tamanho.txt
{
    "$build/bin/bench_escola" "$banco" "$sem_indices" "$rodadas"
    "$build/bin/bench_classe" "$banco" "$rodadas"
    "$build/bin/bench_cad_aluno" "$tamanho" "$rodadas"
    "$build/bin/bench_matriculas" "$banco" "$rodadas"
} 2> >(grep -v -e 'propagateSizeHints' -e 'XDG_RUNTIME_DIR' >&2) | tee "$resultado.parcial" >&2
mv "$resultado.parcial" "$resultado"
echo "$tamanho: cada tarefa contra os seus comandos puros, no mesmo banco e na mesma rodada:"
grep ': ratio ' "$resultado" | sed 's/^/  /'
echo
echo "$tamanho: antes e depois (o comando de antes, não o trabalho puro da tarefa):"
grep -v ': ratio ' "$resultado" | sed 's/^/  /'

# Growth: the program's time of each task at every size measured, with the rows it showed.
echo
echo "crescimento (tempo do programa; linhas mostradas):"
for t in 1k 10k 100k; do
    if [ -f "$cache/resultados-$t.txt" ]; then grep ': ratio ' "$cache/resultados-$t.txt" | sed "s/^/$t\t/"; fi
done | awk -F'\t' '
    {
        tam = $1; linha = $2
        nome = linha; sub(/: ratio .*/, "", nome)
        sub(/ \(contra [^)]*\)/, "", nome)  # one task measured against several references: its time once
        linhas = ""
        if (match(nome, /, [0-9]+ (linhas|aulas)$/)) {
            linhas = substr(nome, RSTART + 2); nome = substr(nome, 1, RSTART - 1)
            sub(/ .*/, "", linhas)
        }
        ms = linha; sub(/.*program /, "", ms); sub(/ ms.*/, "", ms)
        if (!(nome in visto)) { visto[nome] = 1; ordem[++n] = nome }
        tempo[nome, tam] = ms; qtd[nome, tam] = linhas
    }
    END {
        for (i = 1; i <= n; i++) {
            nome = ordem[i]; texto = ""; anterior = ""
            for (j = 1; j <= 3; j++) {
                t = (j == 1 ? "1k" : j == 2 ? "10k" : "100k")
                if (!((nome, t) in tempo)) continue
                texto = texto sprintf("  %s: %s ms", t, tempo[nome, t])
                if (qtd[nome, t] != "") texto = texto sprintf(" (%s)", qtd[nome, t])
                if (anterior != "" && tempo[nome, anterior] > 0) {
                    fator = tempo[nome, t] / tempo[nome, anterior]
                    texto = texto sprintf(" x%.1f", fator)
                    if (qtd[nome, anterior] > 0 && qtd[nome, t] != "")
                        texto = texto sprintf(" vs linhas x%.1f", qtd[nome, t] / qtd[nome, anterior])
                }
                anterior = t
            }
            printf "%s:%s\n", nome, texto
        }
    }'
