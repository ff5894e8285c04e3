/*
 * Key masks and value readers for line edits, plus the reporter of database failures.
 * instala_mascara attaches an event filter that passes each printable key through
 * mascara_digitacao and reformats dates when the box loses focus. le_data and le_inteiro check a
 * box's text again when it is saved. A failed statement goes to mensagem_do_erro for a fixed text
 * by its code, and otherwise to avisa, which words motivo_da_falha's reason. Shared state is the
 * globals retorno, partes and comando_sql, and a file-local flag that silences repeated
 * out-of-reach reports until the event loop turns again.
 */
#include "funcoes.h"
#include "banco.h"
#include "dialogos.h"
#include "globais.h"
#include <QDate>
#include <algorithm>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

void mascara_digitacao(QLineEdit* caixa, short tipo, int& tecla)
{
    const bool digito = tecla >= '0' && tecla <= '9';
    switch (tipo) {
    case CampoData:
        // Backspace (8) passes untouched. Any other non-digit, the slash included, is swallowed,
        // so slashes reach the box only through the two insertions below.
        if (tecla == 8)
            return;
        if (!digito) {
            tecla = 0;
            return;
        }
        // The slash is added before the typed digit goes in. With "12" shown, typing 0 makes "12/"
        // here, and the box then inserts the 0, giving "12/0". The text's length decides this, not
        // the caret.
        if (caixa->text().size() == 2) {
            caixa->setText(caixa->text() + "/");
            caixa->setCursorPosition(caixa->text().size());
        }
        if (caixa->text().size() == 5) {
            caixa->setText(caixa->text() + "/");
            caixa->setCursorPosition(caixa->text().size());
        }
        return;
    case CampoDecimal:
        if (tecla == '.')
            tecla = ',';  // the dot of the keypad and of the keyboard is the decimal comma
        // Anything but Backspace, a digit or the comma is swallowed by setting tecla to 0.
        if (tecla != 8 && !digito && tecla != ',')
            tecla = 0;
        return;
    case CampoInteiro:
        if (tecla != 8 && !digito)
            tecla = 0;
        return;
    // Other kinds leave every key as typed.
    default:
        return;
    }
}

namespace {
// The text without the blanks (the space, the no-break space) and line ends around it.
QString sem_brancos_em_volta(const QString& texto)
{
    const auto branco = [](QChar c) { return c == ' ' || c == QChar::Nbsp || c == '\n' || c == '\r'; };
    // Blanks inside the text are kept; a text of blanks only gives an empty string.
    qsizetype inicio = 0, fim = texto.size();
    while (inicio < fim && branco(texto[inicio]))
        ++inicio;
    while (fim > inicio && branco(texto[fim - 1]))
        --fim;
    return texto.mid(inicio, fim - inicio);
}
}  // namespace

std::optional<QString> texto_da_mascara(const QString& texto, short tipo)
{
    // After trimming, an empty text passes all_of trivially and comes back as an empty string, not
    // as nothing.
    QString lido = sem_brancos_em_volta(texto);
    if (tipo == CampoDecimal)
        lido.replace('.', ',');  // as the key filter makes the dot of the keyboard
    const auto permitido = [tipo](QChar c) {
        if (c >= '0' && c <= '9')
            return true;
        switch (tipo) {
        case CampoData: return c == '/';
        case CampoDecimal: return c == ',';
        case CampoInteiro: return false;
        default: return true;
        }
    };
    if (!std::all_of(lido.cbegin(), lido.cend(), permitido))
        return std::nullopt;
    return lido;
}

QString formata_data(const QString& texto)
{
    // Example: " 5/3/24" splits into 5, 3 and 24, the year becomes 2024, and the result is
    // "05/03/2024"; "1/1/99" gives 1999.
    const QStringList p = texto.trimmed().split('/');
    if (p.size() != 3)
        return {};
    bool ok1, ok2, ok3;
    const int d = p[0].toInt(&ok1), m = p[1].toInt(&ok2);
    int a = p[2].toInt(&ok3);
    // Each part must read as a whole number, and the year must have one to four characters; a
    // three- or four-character year is used as written.
    if (!ok1 || !ok2 || !ok3 || p[2].isEmpty() || p[2].size() > 4)
        return {};
    if (p[2].size() <= 2)
        a += a < 30 ? 2000 : 1900;  // two-digit years as the Brazilian locale reads them
    // QDate rejects impossible days such as 31/02, which then give an empty string.
    const QDate data(a, m, d);
    return data.isValid() ? data.toString("dd/MM/yyyy") : QString();
}

void formata_campo(QLineEdit* caixa, short tipo)
{
    // Only date boxes with text are touched; an unreadable date empties the box, because
    // formata_data returns an empty string.
    if (tipo != CampoData || caixa->text().isEmpty())
        return;
    caixa->setText(formata_data(caixa->text()));
}

void seleciona_texto(QLineEdit* caixa)
{
    caixa->setSelection(0, caixa->text().size());
}

namespace {
class FiltroMascara : public QObject {
public:
    // Parented to the box, so the filter is destroyed with it.
    FiltroMascara(QLineEdit* caixa, short tipo) : QObject(caixa), tipo_(tipo) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* caixa = static_cast<QLineEdit*>(o);
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            // Keys with no text or with several characters are left to the box.
            if (k->text().size() != 1)
                return false;  // navigation and editing keys pass
            for (const auto atalho : {QKeySequence::Paste, QKeySequence::Copy, QKeySequence::Cut,
                                      QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo})
                if (k->matches(atalho))
                    return false;  // a shortcut, whatever text the platform gives its key: no typed character
            // Backspace's text is a control character, so it is mapped to 8 before the isPrint
            // test and goes through mascara_digitacao.
            int tecla = k->text()[0].unicode();
            if (k->key() == Qt::Key_Backspace)
                tecla = 8;
            else if (!k->text()[0].isPrint())
                return false;  // Delete, Enter, Tab and other controls are no typed characters
            const int digitada = tecla;
            mascara_digitacao(caixa, tipo_, tecla);
            // A replaced key is inserted as its replacement and the original is swallowed: a dot
            // in a decimal box inserts a comma. A zero swallows the key; an unchanged key returns
            // false, and the box inserts it itself after any slash already added.
            if (tecla != 0 && tecla != digitada) {
                caixa->insert(QString(QChar(tecla)));  // the key stands for another character
                return true;
            }
            return tecla == 0;
        }
        if (e->type() == QEvent::FocusOut)
            formata_campo(caixa, tipo_);
        return false;
    }

private:
    short tipo_;
};

class FiltroSelecao : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The selection waits for a zero timer with the box as its context, so it runs at the next
        // turn of the event loop and is dropped if the box is gone by then.
        if (e->type() == QEvent::FocusIn) {
            auto* caixa = static_cast<QLineEdit*>(o);
            // after the click that gave the focus has placed the caret
            QTimer::singleShot(0, caixa, [caixa] { seleciona_texto(caixa); });
        }
        return false;
    }
};
}

void instala_mascara(QLineEdit* caixa, short tipo)
{
    caixa->installEventFilter(new FiltroMascara(caixa, tipo));
}

void seleciona_ao_entrar(QWidget* janela)
{
    // Only the line edits under janela at the time of the call get the filter.
    for (QLineEdit* caixa : janela->findChildren<QLineEdit*>())
        caixa->installEventFilter(new FiltroSelecao(caixa));
}

bool confirma_exclusao()
{
    const bool sim = pergunta("Deseja realmente excluir este registro?", "Velinor", Icone::Nenhum);
    // The answer is also left in the global retorno, "6" for Yes and "7" for No.
    retorno = sim ? "6" : "7";
    return sim;
}

namespace {
// trata_erro's message and title for the description; an empty text where it shows nothing.
QString mensagem_do_erro(const QString& descricao, QString& titulo)
{
    titulo = "Velinor";
    // The split is stored in the global partes, which this overwrites. "...=-803:..." gives the
    // code "-803", read from the text between the first "=" and the next ":".
    partes = descricao.split('=');
    if (partes.size() < 2)
        return {};
    const QString codigo = partes[1].split(':').first();
    if (codigo == "-836") {
        // The text between the first and second "{ini}" markers is shown under titulo_programa().
        // With no marker the result is empty, and the failure is reported the generic way.
        partes = descricao.split("{ini}");
        titulo = titulo_programa();
        return partes.size() < 2 ? QString() : partes[1];
    }
    if (codigo == "-530")
        return "Este registro já está sendo usado por outros registros e portanto não pode ser excluído!";
    if (codigo == "-803") {
        // The schema's keys of what a clerk types twice name what is repeated.
        if (descricao.contains("UQ_PERIODO_CURSOS"))
            return "Este curso já é oferecido neste ano letivo. Por favor verifique!";
        if (descricao.contains("UQ_USUARIOS_NOME"))
            return "Já existe um usuário com este nome (em maiúsculas ou minúsculas). Por favor verifique!";
        return "Este registro já existe. Por favor verifique!";
    }
    return {};
}
}  // namespace

void trata_erro(const QString& descricao)
{
    QString titulo;
    const QString texto = mensagem_do_erro(descricao, titulo);
    // An empty text means the code has no fixed message, so the generic reporter runs without a
    // context.
    if (!texto.isEmpty())
        mensagem(texto, titulo, Icone::Informacao);
    else
        avisa_falha_banco(descricao);
}

namespace {
// A database out of reach is said once per action: the statements after the first one of the same action
// fail the same way.
bool fora_de_alcance_avisado = false;

// Recusa, like any value not listed, falls through to the generic refusal sentence.
QString motivo_em_palavras(MotivoFalha motivo, const QString& descricao)
{
    switch (motivo) {
    case MotivoFalha::Concorrencia:
        return "Outro computador está alterando este mesmo registro ou acabou de alterá-lo. Tente novamente "
               "em instantes.";
    case MotivoFalha::ForaDeAlcance:
        return "O banco de dados não está acessível: verifique a rede e se o servidor está ligado, e tente "
               "novamente.";
    case MotivoFalha::MudouDesdeMostrado:  // the description's text says what happened
        // Takes the text after the description's first colon up to its first blank line:
        // "x:Texto\n\nresto" gives "Texto" followed by the sentence below.
        return descricao.section(':', 1).section("\n\n", 0, 0).trimmed() + " A janela mostra agora o que está gravado.";
    case MotivoFalha::TextoLongo:
        return "Um dos textos é longo demais para o seu campo (ou um número é grande demais). Por favor "
               "verifique.";
    case MotivoFalha::CaractereDeControle:
        return "Um dos textos tem um caractere invisível que não pode ser gravado (uma tabulação ou outro "
               "caractere de controle, que vem com um texto copiado de outro programa). Apague-o, ou digite o "
               "texto de novo, e tente novamente.";
    case MotivoFalha::DiscoCheio:
        return "O disco que guarda o banco de dados está cheio. Libere espaço nesse disco e tente novamente.";
    case MotivoFalha::Recusa:
        break;
    }
    return "O banco de dados recusou a operação.";
}
}  // namespace

namespace {
// The reporter, with fim (when not empty) as the message's last paragraph.
void avisa(const QString& descricao, const QString& contexto, const QString& fim)
{
    QString titulo;
    // Fixed messages win over the reason, and they show even while out-of-reach reports are
    // silenced.
    const QString texto = mensagem_do_erro(descricao, titulo);
    if (!texto.isEmpty()) {
        mensagem(texto, titulo, Icone::Informacao);
        return;
    }
    const MotivoFalha motivo = motivo_da_falha(descricao);
    if (motivo == MotivoFalha::ForaDeAlcance && fora_de_alcance_avisado)
        return;
    // The details are the text after the first colon, with comando_do_erro() after a blank line
    // only when that text is not empty.
    const QString banco = descricao.section(':', 1).trimmed();
    QString detalhes = banco;
    if (!banco.isEmpty() && !comando_do_erro().isEmpty())
        detalhes += "\n\n" + comando_do_erro();
    QString aviso = (contexto.isEmpty() ? "Nada foi gravado." : contexto) + "\n\n" + motivo_em_palavras(motivo, descricao);
    if (motivo == MotivoFalha::CaractereDeControle)
        aviso += "\n\nO texto: " + banco;
    if (!fim.isEmpty())
        aviso += "\n\n" + fim;
    // Concurrency, a long text, a changed record and a control character get the warning icon; out
    // of reach, a full disk and a plain refusal get the critical one.
    const Icone icone = motivo == MotivoFalha::Concorrencia || motivo == MotivoFalha::TextoLongo ||
                                motivo == MotivoFalha::MudouDesdeMostrado ||
                                motivo == MotivoFalha::CaractereDeControle
                            ? Icone::Aviso
                            : Icone::Critico;
    mensagem(aviso, "Velinor", icone, detalhes);
    // The flag is set after mensagem returns and cleared by a zero timer at the next turn of the
    // event loop, so later failures of the same action stay silent.
    if (motivo == MotivoFalha::ForaDeAlcance) {
        fora_de_alcance_avisado = true;
        QTimer::singleShot(0, [] { fora_de_alcance_avisado = false; });
    }
}
}  // namespace

void avisa_falha_banco(const QString& descricao, const QString& contexto) { avisa(descricao, contexto, {}); }

bool grava_sobre_o_mostrado(const std::function<bool()>& escrita, const std::function<void()>& mostra_gravado,
                            const QString& contexto, const QString& outra_falha,
                            const std::function<QStringList()>& nao_mostrado)
{
    if (escrita())
        return true;
    // The error text is read right after the write, before any callback runs.
    const QString erro = erro_banco();
    // Only a refusal because the shown record changed takes the path below; every other failure is
    // reported and false returned.
    if (motivo_da_falha(erro) != MotivoFalha::MudouDesdeMostrado) {
        if (outra_falha.isEmpty())
            trata_erro(erro);
        else
            avisa_falha_banco(erro, outra_falha);
        return false;
    }
    // mostra_gravado runs before nao_mostrado, which lists what is no longer shown once the stored
    // values are on screen. Both callbacks are optional.
    if (mostra_gravado)
        mostra_gravado();
    const QStringList digitado = nao_mostrado ? nao_mostrado() : QStringList();
    // avisa is called directly so that the typed lines become the message's last paragraph; an
    // empty list adds nothing.
    avisa(erro, contexto, digitado.isEmpty() ? QString() : "O que foi digitado e não foi gravado:\n" + digitado.join('\n'));
    return false;
}

bool grava_sobre_o_mostrado(const QString& sql, QVariantList valores, const QVariant& versao,
                            const std::function<void()>& mostra_gravado, const QString& contexto,
                            const std::function<QStringList()>& nao_mostrado)
{
    comando_sql = sql;
    // valores is a copy, so appending versao changes only this call's list; the lambda captures by
    // reference and runs before this call returns.
    return grava_sobre_o_mostrado(
        [&] {
            // a window that holds no version of the row (it was gone when read) writes nothing over it
            return versao.isNull() ? mudou_desde_mostrado() : executa_sobre_o_mostrado(sql, valores << versao);
        },
        mostra_gravado, contexto, {}, nao_mostrado);
}

bool leu_ou_avisa(bool lido)
{
    if (!lido)
        avisa_falha_banco(erro_banco(), "Não foi possível ler o banco de dados.");
    return lido;
}

QString nome_proprio(const QString& texto)
{
    // Only the space separates words: "JOSÉ DA silva" gives "José Da Silva", but "jean-paul" gives
    // "Jean-paul".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c == ' ') {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

std::optional<qint64> inteiro_do_texto(const QString& texto, qint64 minimo, qint64 maximo)
{
    // Example: "0042" with minimo 1 and maximo 100 gives 42; leading zeros are accepted, and an
    // empty text or a sign gives nothing.
    if (texto.isEmpty())
        return std::nullopt;
    qint64 valor = 0;
    for (QChar c : texto) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valor = valor * 10 + (c.unicode() - '0');
        if (valor > maximo)
            return std::nullopt;   // stops before a long run of digits overflows
    }
    if (valor < minimo)
        return std::nullopt;
    return valor;
}

std::optional<qint64> numero_arredondado(const QString& texto, qint64 minimo, qint64 maximo)
{
    const QString numero = sem_brancos_em_volta(texto);
    // The later of the first comma and the first point is the separator. With both present, the
    // other one stays in a part and fails the digit test, so "1.234,5" gives nothing.
    const qsizetype virgula = std::max(numero.indexOf(','), numero.indexOf('.'));
    const QString inteira = virgula < 0 ? numero : numero.left(virgula);
    const QString fracao = virgula < 0 ? QString() : numero.mid(virgula + 1);
    const auto algarismos = [](const QString& t) {
        return std::all_of(t.begin(), t.end(), [](QChar c) { return c >= '0' && c <= '9'; });
    };
    // A lone separator gives nothing, but ",5" reads with an empty whole part as 0, and "7," reads
    // as 7.
    if (inteira.isEmpty() && fracao.isEmpty())
        return std::nullopt;
    if (!algarismos(inteira) || !algarismos(fracao))
        return std::nullopt;   // a sign, a letter, a blank inside, a second separator
    qint64 valor = 0;
    for (QChar c : inteira) {
        valor = valor * 10 + (c.unicode() - '0');
        if (valor > maximo)
            return std::nullopt;   // stops before a long run of digits overflows
    }
    // To the nearest whole number; exactly half way, to the even one.
    const int primeiro = fracao.isEmpty() ? 0 : fracao[0].unicode() - '0';
    // Digits after the first fraction digit decide a 5: "2,51" rounds up to 3, while "2,50" is
    // exactly half and stays 2.
    const bool mais_que_meio = std::any_of(fracao.begin() + std::min<qsizetype>(1, fracao.size()), fracao.end(),
                                           [](QChar c) { return c != '0'; });
    if (primeiro > 5 || (primeiro == 5 && (mais_que_meio || valor % 2 == 1)))
        ++valor;
    // The range is checked after rounding, which can pass maximo by one: with maximo 10, "10,6"
    // becomes 11 and gives nothing.
    if (valor < minimo || valor > maximo)
        return std::nullopt;
    return valor;
}

std::optional<QDate> le_data(QLineEdit* caixa, const QString& aviso, bool vazia_permitida, int ano)
{
    // An empty box with vazia_permitida gives a null QDate inside the optional, not nothing.
    if (vazia_permitida && caixa->text().isEmpty())
        return QDate();
    const QString texto = formata_data(caixa->text());
    // formata_data already wrote dd/MM/yyyy, so this parse fails only on its empty result.
    const QDate data = QDate::fromString(texto, "dd/MM/yyyy");
    if (!data.isValid() || (ano != 0 && data.year() != ano)) {
        mensagem(aviso, "Velinor", Icone::Informacao);
        caixa->setFocus();
        return std::nullopt;
    }
    // The box shows the reformatted text only when the date is taken.
    caixa->setText(texto);
    return data;
}

std::optional<qint64> le_inteiro(QLineEdit* caixa, qint64 minimo, qint64 maximo, const QString& aviso)
{
    // The box's text is left as typed; only the returned value is rounded.
    const auto valor = numero_arredondado(caixa->text(), minimo, maximo);
    if (!valor) {
        mensagem(aviso, "Velinor", Icone::Informacao);
        caixa->setFocus();
    }
    return valor;
}
