// The one road of every message box, Yes/No question, input box and modal window of the programs.
// The default shows the real Qt dialogs; tests install a double that records and answers.
#pragma once
#include <QString>
#include <functional>

class QDialog;
class QWidget;

enum class Icone { Nenhum, Informacao, Aviso, Critico, Pergunta };

class Dialogos {
public:
    virtual ~Dialogos() = default;
    virtual void mensagem(const QString& texto, const QString& titulo, Icone icone);
    // A message with details shown on request (the database's own text and the statement of a failure).
    virtual void mensagem_detalhada(const QString& texto, const QString& detalhes, const QString& titulo,
                                    Icone icone);
    // Yes/No question; true for Yes.
    virtual bool pergunta(const QString& texto, const QString& titulo, Icone icone);
    // Input box; empty text when cancelled.
    virtual QString pede_texto(const QString& texto, const QString& titulo, const QString& padrao);
    // Shows a window modally and returns QDialog::exec()'s result.
    virtual int mostra_modal(QDialog* janela);
};

Dialogos& dialogos();
// Installs another implementation (nullptr restores the real dialogs). Not owned.
void define_dialogos(Dialogos* d);

// The program's title: "Velinor" in the teaching-level programs, "VLN_CADASTROS" in modcad and modcon.
QString titulo_programa();
void define_titulo_programa(const QString& titulo);

void mensagem(const QString& texto, const QString& titulo = QString(), Icone icone = Icone::Informacao,
              const QString& detalhes = QString());
bool pergunta(const QString& texto, const QString& titulo = QString(), Icone icone = Icone::Nenhum);
QString pede_texto(const QString& texto, const QString& titulo = QString(), const QString& padrao = QString());
int mostra_modal(QDialog* janela);
// Creates the window, shows it modally and destroys it when it closes.
template <class Janela, class... Args> int abre_janela(Args&&... args)
{
    Janela j(std::forward<Args>(args)...);
    return mostra_modal(&j);
}
