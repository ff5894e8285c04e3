/*
 * Routes the program's message boxes, yes/no questions, text prompts and modal dialogs through
 * whichever Dialogos object is current. The free functions at the end call that object and fill in
 * the program's title when the caller gives none. The default object builds Qt dialogs parented to
 * the active window. define_dialogos swaps in another object, and nullptr brings the default back.
 */
#include "dialogos.h"
#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
Dialogos padrao;
// Never null: define_dialogos falls back to padrao.
Dialogos* atual = &padrao;
QString titulo = "Velinor";

QMessageBox::Icon icone_qt(Icone i)
{
    switch (i) {
    case Icone::Informacao: return QMessageBox::Information;
    case Icone::Aviso: return QMessageBox::Warning;
    case Icone::Critico: return QMessageBox::Critical;
    case Icone::Pergunta: return QMessageBox::Question;
    case Icone::Nenhum: break;
    }
    // Nenhum, and any value outside the enum, gives a box with no icon.
    return QMessageBox::NoIcon;
}

// An empty title becomes the program's title; the Dialogos methods themselves show t as given.
QString ou_titulo(const QString& t) { return t.isEmpty() ? titulo : t; }
}

void Dialogos::mensagem(const QString& texto, const QString& t, Icone icone)
{
    QMessageBox caixa(icone_qt(icone), t, texto, QMessageBox::Ok, QApplication::activeWindow());
    caixa.exec();
}

void Dialogos::mensagem_detalhada(const QString& texto, const QString& detalhes, const QString& t, Icone icone)
{
    QMessageBox caixa(icone_qt(icone), t, texto, QMessageBox::Ok, QApplication::activeWindow());
    caixa.setDetailedText(detalhes);
    caixa.exec();
}

bool Dialogos::pergunta(const QString& texto, const QString& t, Icone icone)
{
    QMessageBox caixa(icone_qt(icone), t, texto, QMessageBox::Yes | QMessageBox::No,
                      QApplication::activeWindow());
    // Only Sim answers true; closing the box any other way counts as Não.
    caixa.button(QMessageBox::Yes)->setText("&Sim");
    caixa.button(QMessageBox::No)->setText("&Não");
    return caixa.exec() == QMessageBox::Yes;
}

QString Dialogos::pede_texto(const QString& texto, const QString& t, const QString& padrao)
{
    bool ok = false;
    QString r = QInputDialog::getText(QApplication::activeWindow(), t, texto, QLineEdit::Normal, padrao, &ok);
    // A cancelled prompt gives the same empty text as an accepted empty answer.
    return ok ? r : QString();
}

int Dialogos::mostra_modal(QDialog* janela) { return janela->exec(); }

Dialogos& dialogos() { return *atual; }
void define_dialogos(Dialogos* d) { atual = d ? d : &padrao; }
QString titulo_programa() { return titulo; }
void define_titulo_programa(const QString& t) { titulo = t; }

void mensagem(const QString& texto, const QString& t, Icone icone, const QString& detalhes)
{
    if (detalhes.isEmpty())
        atual->mensagem(texto, ou_titulo(t), icone);
    else
        atual->mensagem_detalhada(texto, detalhes, ou_titulo(t), icone);
}
bool pergunta(const QString& texto, const QString& t, Icone icone) { return atual->pergunta(texto, ou_titulo(t), icone); }
QString pede_texto(const QString& texto, const QString& t, const QString& padrao)
{
    return atual->pede_texto(texto, ou_titulo(t), padrao);
}
int mostra_modal(QDialog* janela) { return atual->mostra_modal(janela); }
