/*
 * Gives the movement tests snapshots of the enrollment, grade, absence, exemption and transfer
 * tables. It also offers a trigger that fails a statement on demand, ways to drive a window's
 * lookups and reversals, and a check of which modal windows a main-menu item opens with and
 * without a school year.
 */
#include "movimentos_teste.h"
#include "apoio.h"
#include "planejamento_teste.h"
#include "escola/frm_principal.h"
#include "nucleo/banco.h"
#include "nucleo/globais.h"
#include <QPushButton>
#include <QTableWidget>

QStringList retrato_dos_movimentos()
{
    static const QStringList consultas = {
        "select * from alunos_classe order by ncodigo",
        "select * from notas_bimestrais order by naluno_classe, ndisciplina_professor_classe",
        "select * from faltas_bimestrais order by ncodigo",
        "select * from dispensas order by ncodigo",
        "select * from transferencias order by ncodigo",
    };
    QStringList r;
    for (const QString& sql : consultas)
        r << linhas_em_texto(sql, {}, sql.section(' ', 3, 3) + ": ");
    return r;
}

bool provoca_falha(const QString& evento, const QString& tabela)
{
    // The names are fixed, so only one provoked failure can exist at a time until desfaz_falha.
    // The trigger is created only when the exception was.
    return executa_comando("create exception falha_de_teste 'falha provocada'") &&
           executa_comando("create trigger falha_de_teste for " + tabela + " active before " + evento +
                           " position 10 as begin exception falha_de_teste; end");
}

bool desfaz_falha()
{
    // The trigger uses the exception, so the trigger is dropped first.
    return executa_comando("drop trigger falha_de_teste") && executa_comando("drop exception falha_de_teste");
}

void escolhe_pelos_botoes(QDialog& janela, DialogosTeste& dialogos, const QList<QPair<QString, QString>>& passos)
{
    for (const auto& [botao, texto] : passos) {
        // The script is queued before the click, because the window the button opens takes it from
        // the queue when shown. An empty text queues no_dialogo with an empty action.
        dialogos.janelas << (texto.isEmpty() ? no_dialogo([](QDialog*) {}) : escolhe_na_consulta(texto));
        janela.findChild<QPushButton*>(botao)->click();
    }
}

int linha_da_matricula(QDialog& janela, int matricula)
{
    return linha_com(janela.findChild<QTableWidget*>("Grid1"), QString::number(matricula), 0);
}

void estorna_na_linha(QDialog& janela, int linha)
{
    auto* g = janela.findChild<QTableWidget*>("Grid1");
    g->setCurrentCell(linha, 2);
    // setCurrentCell does not emit cellClicked, so it is emitted here so the window's click
    // handler runs before Command2 is pressed.
    emit g->cellClicked(linha, 2);
    janela.findChild<QPushButton*>("Command2")->click();
}

QPair<QStringList, QStringList> janelas_do_item(const QString& item, DialogosTeste& dialogos, int ano)
{
    QPair<QStringList, QStringList> r;
    dialogos.janelas_abertas.clear();
    // The item runs first with no current school year, then again after the year is set and
    // verifica_ano has run. The pair holds the windows opened in each case.
    ano_letivo_atual = 0;
    FrmPrincipal principal;
    principal.executa_item(item);
    r.first = dialogos.janelas_abertas;
    dialogos.janelas_abertas.clear();
    // The year is stored as 16 bits, so it must lie within the qint16 range.
    ano_letivo_atual = qint16(ano);
    principal.verifica_ano();
    principal.executa_item(item);
    r.second = dialogos.janelas_abertas;
    return r;
}

bool executa_todos(const QStringList& comandos, const std::function<bool(const QString&)>& executa)
{
    // The first failing statement stops the run, and its database error is logged.
    for (const QString& sql : comandos)
        if (!executa(sql)) {
            qWarning("%s: %s", qPrintable(sql), qPrintable(erro_banco()));
            return false;
        }
    return true;
}
