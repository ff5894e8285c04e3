// Small routines shared by the windows: key masks, field formatting, the delete confirmation and the
// reporter of database errors.
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QLineEdit;
class QWidget;

enum TipoCampo : short { CampoData = 1, CampoDecimal = 2, CampoInteiro = 3 };

// Key filter of a box: kind 1 date (appends "/" after the day and the month), 2 decimal, 3 whole number.
// tecla is the typed character code (8 = Backspace); set to 0 when the key is swallowed, or to the
// character it stands for (a dot in a decimal box is the decimal comma).
void mascara_digitacao(QLineEdit* caixa, short tipo, int& tecla);
// Installs mascara_digitacao (and, for dates, formata_campo on leaving) on a box.
void instala_mascara(QLineEdit* caixa, short tipo);
// A text that reached a box another way than by its keys (pasted, dropped, committed by an input method),
// as the key filter of a box of that kind would have let it in: the blanks and line ends around it (what
// a paste brings: "9,5\n" from a spreadsheet's cell) dropped, the decimal point of a decimal number its
// comma; nothing when what is left holds a character the keys refuse (for a date anything but digits and
// "/", for a decimal number anything but digits and the comma, for a whole number anything but digits; any
// text for another kind).
std::optional<QString> texto_da_mascara(const QString& texto, short tipo);
// On leaving a date box: a readable date becomes dd/mm/yyyy, anything else is emptied.
void formata_campo(QLineEdit* caixa, short tipo);
// The text reformatted as a date dd/mm/yyyy; empty when it does not read as a date.
QString formata_data(const QString& texto);
void seleciona_texto(QLineEdit* caixa);
// Selects the text of every line edit under janela when it gets the focus.
void seleciona_ao_entrar(QWidget* janela);
// "Deseja realmente excluir este registro?" Yes/No; retorno gets "6" or "7".
bool confirma_exclusao();
// Shows the message for a database error description "...=<code>:...": a duplicate, a row in use and a
// message raised by the database with their own texts, any other failure through avisa_falha_banco.
void trata_erro(const QString& descricao);
// The one reporter of a failed statement: trata_erro's message where it has one, otherwise the context
// ("Nada foi gravado." when none is given) and the reason in the clerk's words (another desktop changing
// the same record, or having changed or removed it since the window showed it, the database out of reach,
// a text too long for its field); the database's own text and
// the statement go to the message's details. A database out of reach is said once per action.
void avisa_falha_banco(const QString& descricao, const QString& contexto = {});
// The one way a window writes over what it showed (nucleo/banco.h, "writes over what a window showed").
// escrita runs the write: one statement through executa_sobre_o_mostrado, or a transaction whose writes
// carry what was shown in their condition (and whose steps end with mudou_desde_mostrado() where their own
// check finds it changed). Written: true. Refused because what the window showed changed since: nothing
// was written; mostra_gravado runs, so that the window shows what is stored beside what the clerk typed
// (the typed text stays where the window can keep it), and then the clerk is told, under contexto
// ("Nada foi gravado." when empty), what happened. Where the window shows what is stored in the boxes the
// clerk typed in, nao_mostrado (run after mostra_gravado) gives what was typed and is no longer shown, one
// line a box ("Endereço: Rua Nova, 12"): the message ends with it, so the clerk can type it again. Any other
// failure is told by trata_erro, or under outra_falha when given, as avisa_falha_banco tells it.
bool grava_sobre_o_mostrado(const std::function<bool()>& escrita, const std::function<void()>& mostra_gravado,
                            const QString& contexto = {}, const QString& outra_falha = {},
                            const std::function<QStringList()>& nao_mostrado = {});
// The same for one update or delete of a row the window showed: sql ends with "rdb$record_version = ?",
// which versao (the version the row had when shown) completes after valores; a window that holds no version
// of the row (it was gone when read) writes nothing.
bool grava_sobre_o_mostrado(const QString& sql, QVariantList valores, const QVariant& versao,
                            const std::function<void()>& mostra_gravado, const QString& contexto = {},
                            const std::function<QStringList()>& nao_mostrado = {});
// After a window's read (Registros::abre, a prepared query): when lido is false, the clerk is told that the
// database could not be read, with why (erro_banco()) and the statement in the details. Returns lido.
bool leu_ou_avisa(bool lido);
// First letter of every blank-separated word upper case, the rest lower case.
QString nome_proprio(const QString& texto);

// The whole number a text writes: nothing but the digits 0-9 (no sign, no blank, no separator), its
// value from minimo to maximo; nothing otherwise.
std::optional<qint64> inteiro_do_texto(const QString& texto, qint64 minimo, qint64 maximo);
// The number a text writes, as a whole number: the blanks and line ends around it dropped, digits with at
// most one decimal separator (the comma, or the point as the keys of a decimal box take it; no sign, no
// thousands separator, no exponent), a fraction rounded to the nearest whole number, exactly half way to
// the even one ("2,5" is 2, "3,5" is 4); then from minimo to maximo. Nothing otherwise.
std::optional<qint64> numero_arredondado(const QString& texto, qint64 minimo, qint64 maximo);
// The whole number of a number box (numero_arredondado), read when it is saved, whatever way its text got
// there (typed, pasted, dropped, put there by the program): not a number from minimo to maximo, the box's
// message for a wrong value (aviso; information icon, title "Velinor") shows, the focus goes to the box
// and nothing is returned, so that the caller writes nothing.
std::optional<qint64> le_inteiro(QLineEdit* caixa, qint64 minimo, qint64 maximo, const QString& aviso);

// The message of a date box that holds no date it takes.
inline const QString DATA_INCORRETA = "A data informada está incorreta!";
// The date of a date box, read when it is saved, whatever way its text got there: a real date written as
// day, month and year (as formata_data reads it), which the box then shows as dd/mm/yyyy; of the year ano
// when one is given (the transfer of a student of that school year). An empty box gives a null date where
// vazia_permitida. Anything else: aviso shows (information icon, title "Velinor"), the focus goes to the box and nothing is
// returned, so that the caller writes nothing.
std::optional<QDate> le_data(QLineEdit* caixa, const QString& aviso = DATA_INCORRETA, bool vazia_permitida = false,
                             int ano = 0);
