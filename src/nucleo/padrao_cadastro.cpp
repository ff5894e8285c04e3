#include "padrao_cadastro.h"
#include "banco.h"
#include "dialogos.h"
#include "funcoes.h"
#include "globais.h"
#include "interface.h"
#include "lista_sob_demanda.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

QString padrao_busca(const QString& texto, bool so_inicio, bool proprio)
{
    QString t = proprio ? nome_proprio(texto) : texto;
    t.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return (so_inicio ? QString() : QString("%")) + t + "%";
}

LeituraAparte busca_pelo_indice(const QString& colunas, const QString& tabela, const QString& filtro,
                                const QString& indice, const QString& coluna, const ChaveDaTabela& chave)
{
    const QString em_ordem = " plan (" + tabela + " order " + indice + ") order by " + coluna;
    const QString base = "select " + colunas + " from " + tabela + " where " + filtro;
    const QString como = " and " + coluna + COMO_BUSCA;
    const QString ordem = " order by " + coluna + "," + chave.coluna;
    const QString pela_chave = " plan sort (" + tabela + " index (" + chave.indice + "))";
    return {base + como + em_ordem,
            "select " + colunas + " from (" + base + em_ordem + " rows " + QString::number(BUSCA_ENSAIO) +
                ") where " + coluna + COMO_BUSCA,
            base + como + " plan sort (" + tabela + " natural)" + ordem,
            "select " + chave.coluna + " from " + tabela + " where " + filtro + como + " and " + chave.coluna +
                " between ? and ?" + pela_chave + ordem,
            "select (select min(" + chave.coluna + ") from " + tabela + "),gen_id(" + chave.gerador +
                ",0) from rdb$database",
            base + como + " and " + chave.coluna + " in (%1)" + pela_chave + ordem};
}

PadraoCadastro::PadraoCadastro(const DefinicaoCadastro& d, QWidget* pai) : QDialog(pai), def(d)
{
    setObjectName(def.nome);
    setWindowTitle(def.titulo);
    // No border, no title bar: the heading label is the visible title.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    auto* moldura = new QFrame(this);
    moldura->setFrameStyle(QFrame::Panel | QFrame::Raised);
    moldura->setLineWidth(2);
    auto* externo = new QVBoxLayout(this);
    externo->setContentsMargins(0, 0, 0, 0);
    externo->addWidget(moldura);
    auto* geral = new QVBoxLayout(moldura);

    auto* titulo = new QLabel(def.cabecalho, moldura);
    QFont f("Arial");
    f.setPointSizeF(18);
    titulo->setFont(f);
    geral->addWidget(titulo);

    auto* corpo = new QHBoxLayout;
    geral->addLayout(corpo);

    // Fields: the visible ones in one or two screen columns, the hidden ones inside Frame1.
    auto* esquerda = new QVBoxLayout;
    corpo->addLayout(esquerda);
    auto* visiveis = new QGridLayout;
    esquerda->addLayout(visiveis);
    Frame1 = new QGroupBox(def.legenda_oculto, moldura);
    Frame1->setObjectName("Frame1");
    auto* ocultos = new QGridLayout(Frame1);
    int linha[2] = {0, 0}, linha_oculta = 0;
    for (const CampoCadastro& c : def.campos) {
        QWidget* pai_campo = c.oculto ? static_cast<QWidget*>(Frame1) : moldura;
        QWidget* caixa;
        if (c.especie == EspecieCampo::Combo) {
            auto* combo = new QComboBox(pai_campo);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);   // what is typed is what is saved: "f" stays "f"
            combo->addItems(c.itens);
            combo->setCurrentIndex(-1);
            if (c.tamanho > 0)
                combo->lineEdit()->setMaxLength(c.tamanho);
            caixa = combo;
        } else {
            auto* texto = new QLineEdit(pai_campo);
            if (c.tamanho > 0)
                texto->setMaxLength(c.tamanho);
            if (c.especie == EspecieCampo::Inteiro)
                instala_mascara(texto, CampoInteiro);
            if (c.especie == EspecieCampo::Senha)
                texto->setEchoMode(QLineEdit::Password);
            if (c.bloqueado) {
                texto->setReadOnly(true);
                texto->setFocusPolicy(Qt::NoFocus);
            }
            if (c.tamanho > 0 && c.tamanho <= 4)   // a short code (UF) needs no more than its letters
                texto->setMaximumWidth(texto->fontMetrics().horizontalAdvance(QString(c.tamanho + 2, 'M')) + 12);
            if (c.especie == EspecieCampo::Data)
                instala_mascara(texto, CampoData);
            caixa = texto;
        }
        caixa->setObjectName(c.controle);
        auto* r = rotulo(pai_campo, c.rotulo);
        r->setBuddy(caixa);
        if (c.oculto) {
            ocultos->addWidget(r, linha_oculta, 0);
            ocultos->addWidget(caixa, linha_oculta++, 1);
        } else if (c.ao_lado && linha[c.lado == 1 ? 1 : 0] > 0) {
            // a short field on the row of the one before: label and box in the grid's next two columns
            const int lado = c.lado == 1 ? 1 : 0;
            auto* par = new QHBoxLayout;
            par->addWidget(r);
            par->addWidget(caixa);
            QLayoutItem* anterior = visiveis->itemAtPosition(linha[lado] - 1, 2 * lado + 1);
            QWidget* caixa_anterior = anterior ? anterior->widget() : nullptr;
            visiveis->removeWidget(caixa_anterior);
            auto* linha_dupla = new QHBoxLayout;
            linha_dupla->addWidget(caixa_anterior, 1);
            linha_dupla->addLayout(par);
            visiveis->addLayout(linha_dupla, linha[lado] - 1, 2 * lado + 1);
        } else {
            const int lado = c.lado == 1 ? 1 : 0;
            visiveis->addWidget(r, linha[lado], 2 * lado);
            visiveis->addWidget(caixa, linha[lado]++, 2 * lado + 1);
        }
        caixas_ << caixa;
    }
    // Both screen columns give their boxes the same room; two columns of long texts take what the screen
    // leaves beside the list.
    int largura = twips(3600);
    if (linha[1] > 0)
        if (QScreen* tela = QGuiApplication::primaryScreen(); tela && tela->availableGeometry().width() >= 1500)
            largura = twips(4800);
    visiveis->setColumnMinimumWidth(1, largura);
    if (linha[1] > 0) {
        visiveis->setColumnMinimumWidth(3, largura);
        visiveis->setColumnStretch(1, 1);
        visiveis->setColumnStretch(3, 1);
    }
    esquerda->addWidget(Frame1);
    // The hidden frame is part of the window but never shown.
    Frame1->setVisible(false);
    area_extra_ = new QHBoxLayout;
    esquerda->addLayout(area_extra_);
    esquerda->addStretch();

    // The list, its caption, the search hint and the search box.
    auto* direita = new QVBoxLayout;
    corpo->addLayout(direita);
    direita->addWidget(rotulo(moldura, def.legenda_lista));
    grid1 = cria_grade(moldura, "grid1");
    lista_ = new ListaSobDemanda(grid1);
    // A list cut short is always told: the clerk would take it for the whole list.
    lista_->ao_ler_so_parte = [this] { avisa_falha_banco(lista_->erro(), lista_->incompleta()); };
    grid1->setMinimumSize(twips(def.largura_nome) + 40, 300);
    direita->addWidget(grid1, 1);
    auto* dica = rotulo(moldura, def.dica_busca);
    dica->setWordWrap(true);
    CaixaDeBusca = new QLineEdit(moldura);
    CaixaDeBusca->setObjectName("CaixaDeBusca");
    direita->addWidget(dica);
    direita->addWidget(CaixaDeBusca);
    dica->setVisible(def.com_busca);
    CaixaDeBusca->setVisible(def.com_busca);

    // Buttons under a separator line.
    auto* linha_separa = new QFrame(moldura);
    linha_separa->setFrameShape(QFrame::HLine);
    linha_separa->setFrameShadow(QFrame::Sunken);
    geral->addWidget(linha_separa);
    CmdNovo = botao(moldura, "&Novo", "CmdNovo");
    CmdExcluir = botao(moldura, "&Excluir", def.nome_excluir);
    CmdOk = botao(moldura, "&Gravar", "CmdOk");
    Cmdsair = botao(moldura, "&Sair", "Cmdsair");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    const QList<QPushButton*> fila = def.gravar_antes_de_excluir
                                         ? QList<QPushButton*>{CmdNovo, CmdOk, CmdExcluir, Cmdsair}
                                         : QList<QPushButton*>{CmdNovo, CmdExcluir, CmdOk, Cmdsair};
    for (QPushButton* b : fila) {
        b->setMinimumWidth(twips(1300));
        botoes->addWidget(b);
    }
    geral->addLayout(botoes);

    // Tab order: the visible fields, Gravar, Novo, Excluir, Sair, the search box, the list.
    QWidget* anterior = nullptr;
    QList<QWidget*> ordem;
    for (int i = 0; i < def.campos.size(); ++i)
        if (!def.campos[i].oculto && !def.campos[i].bloqueado)
            ordem << caixas_[i];
    ordem << CmdOk << CmdNovo << CmdExcluir << Cmdsair;
    if (def.com_busca)
        ordem << CaixaDeBusca;
    ordem << grid1;
    for (QWidget* w : ordem) {
        if (anterior)
            setTabOrder(anterior, w);
        anterior = w;
    }

    connect(CmdNovo, &QPushButton::clicked, this, &PadraoCadastro::novo);
    connect(CmdOk, &QPushButton::clicked, this, &PadraoCadastro::grava);
    connect(CmdExcluir, &QPushButton::clicked, this, &PadraoCadastro::exclui);
    connect(Cmdsair, &QPushButton::clicked, this, [this] { reject(); });
    connect(grid1, &QTableWidget::cellClicked, this, [this] { mostra_atual(); });
    connect(grid1, &QTableWidget::currentCellChanged, this, [this](int atual, int, int anterior_linha) {
        if (atual != anterior_linha)
            mostra_atual();
    });
    // Fields that select their text when they get the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        const int i = caixas_.indexOf(agora);
        if (i < 0 || !def.campos[i].seleciona)
            return;
        // after the click that gave the focus has placed the caret
        if (auto* caixa = qobject_cast<QLineEdit*>(agora))
            QTimer::singleShot(0, caixa, [caixa] { seleciona_texto(caixa); });
    });
}

void PadraoCadastro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (aberta_)
        return;
    aberta_ = true;
    if (QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
    // Keys seen before the controls (installed now, so that the controls a register adds are included);
    // the search box's own filter comes last and so runs first: there Enter searches and F5 does nothing.
    OpcoesTeclas teclas;
    teclas.gravar = CmdOk;
    teclas.enter_proprio = {CaixaDeBusca};
    instala_teclas(this, teclas);
    CaixaDeBusca->installEventFilter(this);
    carrega_lista();
}

bool PadraoCadastro::eventFilter(QObject* o, QEvent* e)
{
    if (o == CaixaDeBusca && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (e->type() == QEvent::KeyPress)
                busca();
            return true;
        }
        if (tecla == Qt::Key_F5)
            return true;
    }
    return QDialog::eventFilter(o, e);
}

// Sair, Esc and any other way of closing: only in browse mode.
void PadraoCadastro::reject()
{
    if (modo_navegacao())
        QDialog::reject();
}

bool PadraoCadastro::modo_navegacao() const { return Cmdsair->isEnabled(); }

QWidget* PadraoCadastro::campo(const QString& coluna) const
{
    for (int i = 0; i < def.campos.size(); ++i)
        if (!coluna.isEmpty() && def.campos[i].coluna.compare(coluna, Qt::CaseInsensitive) == 0)
            return caixas_[i];
    return nullptr;
}

QString PadraoCadastro::valor(const QString& coluna) const
{
    QWidget* w = campo(coluna);
    QString t;
    if (auto* combo = qobject_cast<QComboBox*>(w))
        t = combo->currentText();
    else if (auto* caixa = qobject_cast<QLineEdit*>(w))
        t = caixa->text();
    // An empty box is written as empty text, never as NULL.
    return t.isNull() ? QString("") : t;
}

void PadraoCadastro::define_valor(const QString& coluna, const QString& texto)
{
    QWidget* w = campo(coluna);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setEditText(texto);
    else if (auto* caixa = qobject_cast<QLineEdit*>(w)) {
        caixa->setText(texto);
        caixa->setCursorPosition(0);   // a text longer than the box shows from its start
    }
}

QWidget* PadraoCadastro::primeiro_campo() const { return caixas_.value(0); }

bool PadraoCadastro::codigo_selecionado(qint32& codigo) const
{
    const int linha = grid1->currentRow();
    if (linha < 0 || linha >= grid1->rowCount() || !grid1->item(linha, 0))
        return false;
    bool ok = false;
    codigo = qint32(grid1->item(linha, 0)->text().toInt(&ok));
    return ok;
}

OpcoesGrade PadraoCadastro::opcoes_da_lista() const
{
    OpcoesGrade o;
    o.larguras = def.larguras_lista.isEmpty() ? QVector<int>{0, def.largura_nome} : def.larguras_lista;
    return o;
}

void PadraoCadastro::dados_da_grid(const QString& sql, const QVariantList& valores)
{
    comando_sql = sql;
    bool aberta;
    {
        // The current row is shown by the caller once the list is filled.
        const QSignalBlocker bloqueio(grid1);
        aberta = lista_->abre(sql, valores, opcoes_da_lista());
    }
    lista_aberta(aberta);
}

void PadraoCadastro::lista_aberta(bool aberta)
{
    if (!aberta) {
        // The list keeps what it showed; the register that shows errors says why.
        if (def.mostra_erros)
            avisa_falha_banco(lista_->erro(), "Não foi possível ler o banco de dados.");
        return;
    }
    const bool vazia = lista_->linhas() == 0;
    if (vazia)
        limpa_campos();
    grid1->viewport()->setCursor(vazia ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void PadraoCadastro::mostra_dados(const QString& sql)
{
    comando_sql = sql;
    codigo_mostrado_ = 0;
    versao_mostrada_ = QVariant();
    if (!registros.abre(sql)) {
        const QString erro = registros.erro();
        registros.fecha();
        if (def.mostra_erros)
            trata_erro(erro);
        return;
    }
    if (registros.vazio()) {
        // removed since the list was read: no other record's values stay under its row
        limpa_campos();
    } else {
        versao_mostrada_ = registros.campo(0, "versao");
        for (int i = 0; i < def.campos.size(); ++i) {
            const CampoCadastro& c = def.campos[i];
            if (c.coluna.isEmpty()) {
                if (auto* caixa = qobject_cast<QLineEdit*>(caixas_[i]))
                    caixa->clear();
                continue;
            }
            const QVariant v = registros.campo(0, c.coluna);
            QDate data;
            if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
                data = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
            define_valor(c.coluna, data.isValid() ? data.toString("dd/MM/yyyy") : v.toString());
        }
    }
    registros.fecha();
    apos_mostrar();
    textos_mostrados_ = textos_dos_campos();
}

void PadraoCadastro::limpa_campos()
{
    for (QWidget* w : caixas_) {
        if (auto* combo = qobject_cast<QComboBox*>(w))
            combo->setEditText(QString());
        else if (auto* caixa = qobject_cast<QLineEdit*>(w))
            caixa->clear();
    }
}

void PadraoCadastro::carrega_lista()
{
    dados_da_grid(def.sql_lista);
    const bool tem = grid1->rowCount() > 0;
    if (tem)
        mostra_atual();
    CmdExcluir->setEnabled(def.excluir_em_inclusao || (tem && modo_navegacao()));
    CmdOk->setEnabled(tem || !modo_navegacao());
}

void PadraoCadastro::mostra_atual()
{
    qint32 codigo;
    if (!modo_navegacao() || !codigo_selecionado(codigo))
        return;
    mostra_dados(def.sql_registro + QString::number(codigo));
    codigo_mostrado_ = codigo;
}

bool PadraoCadastro::escreve_sobre_o_mostrado(const QString& sql, qint32 codigo, QVariantList valores,
                                              const QString& contexto)
{
    // A record not shown in the fields (its read failed, or it was gone) has no version to write over.
    // A save refused shows the record as stored in the fields; what was typed there is said in the message.
    const QStringList digitados = valores.isEmpty() ? QStringList() : textos_dos_campos();
    return grava_sobre_o_mostrado(sql + QString::number(codigo) + " and rdb$record_version = ?", valores,
                                  codigo == codigo_mostrado_ ? versao_mostrada_ : QVariant(),
                                  [this, codigo] { mostra_o_gravado(codigo); }, contexto,
                                  [this, digitados, mostrados = textos_mostrados_] {
                                      return nao_mostrados(digitados, mostrados);
                                  });
}

QStringList PadraoCadastro::textos_dos_campos() const
{
    QStringList textos;
    for (int i = 0; i < def.campos.size(); ++i) {
        const CampoCadastro& c = def.campos[i];
        QString t;  // null: a box whose text is never repeated (a password, a hidden or unbound one)
        if (!c.coluna.isEmpty() && !c.oculto && c.especie != EspecieCampo::Senha)
            t = valor(c.coluna);
        textos << t;
    }
    return textos;
}

QStringList PadraoCadastro::nao_mostrados(const QStringList& digitados, const QStringList& mostrados) const
{
    QStringList linhas;
    const QStringList agora = textos_dos_campos();
    for (int i = 0; i < digitados.size() && i < agora.size(); ++i) {
        if (digitados[i].isNull() || digitados[i] == agora[i] || digitados[i] == mostrados.value(i))
            continue;  // not typed over what was shown, or shown again as it was typed
        QString rotulo = def.campos[i].rotulo.trimmed();
        if (rotulo.endsWith(':'))
            rotulo.chop(1);
        linhas << rotulo + ": " + (digitados[i].isEmpty() ? QString("(vazio)") : digitados[i]);
    }
    return linhas;
}

void PadraoCadastro::mostra_o_gravado(qint32 codigo)
{
    carrega_lista();
    // the same record again when the list still holds it among the rows read
    for (int linha = 0; linha < grid1->rowCount(); ++linha) {
        const QTableWidgetItem* item = grid1->item(linha, 0);
        if (item && item->text() == QString::number(codigo) && linha != grid1->currentRow()) {
            {
                const QSignalBlocker bloqueio(grid1);
                grid1->setCurrentCell(linha, 1);
            }
            mostra_atual();
            break;
        }
    }
}

void PadraoCadastro::busca()
{
    if (!modo_navegacao() || !def.com_busca)
        return;
    // Its first rows are read away from the window: a name few rows hold is looked for through the whole
    // list. The list shown stays until they come; a newer search, the list loaded again or the window
    // closed drops it.
    const LeituraAparte leitura = def.busca_longa.sql.isEmpty() ? LeituraAparte{def.sql_busca} : def.busca_longa;
    comando_sql = leitura.sql;
    lista_->abre_aparte(leitura, {padrao_busca(CaixaDeBusca->text(), def.busca_inicio, def.busca_propria)},
                        opcoes_da_lista(), [this](bool aberta) {
                            lista_aberta(aberta);
                            if (modo_navegacao())  // not over an entry begun meanwhile
                                mostra_atual();
                        });
}

void PadraoCadastro::volta_a_navegacao()
{
    CmdNovo->setText("&Novo");
    CmdExcluir->setEnabled(true);
    Cmdsair->setEnabled(true);
}

void PadraoCadastro::novo()
{
    if (!modo_navegacao()) {  // Cancelar: the entry is dropped
        volta_a_navegacao();
        carrega_lista();
        return;
    }
    if (QWidget* w = primeiro_campo())
        w->setFocus();
    limpa_campos();
    CmdNovo->setText("&Cancelar");
    CmdExcluir->setEnabled(def.excluir_em_inclusao);
    Cmdsair->setEnabled(false);
    CmdOk->setEnabled(true);
    apos_novo();
}

QStringList PadraoCadastro::colunas(const QStringList& ordem) const
{
    if (!ordem.isEmpty())
        return ordem;
    QStringList r;
    for (const CampoCadastro& c : def.campos)
        if (!c.coluna.isEmpty())
            r << c.coluna;
    return r;
}

QVariantList PadraoCadastro::valores(const QStringList& cols) const
{
    const QString nome = def.campos.isEmpty() ? QString() : def.campos.first().coluna;
    QVariantList r;
    for (const QString& c : cols) {
        const QString v = valor(c);
        r << ((def.nome_proprio && c == nome) ? nome_proprio(v) : v);
    }
    return r;
}

void PadraoCadastro::grava()
{
    if (!def.aviso_nome.isEmpty() && valor(def.campos.first().coluna).isEmpty()) {
        mensagem(def.aviso_nome, "Velinor", Icone::Informacao);
        primeiro_campo()->setFocus();
        return;
    }
    // A date field holds a real date or nothing, however its text got there.
    for (int i = 0; i < def.campos.size(); ++i)
        if (auto* caixa = qobject_cast<QLineEdit*>(caixas_[i]);
            caixa && def.campos[i].especie == EspecieCampo::Data && !le_data(caixa, DATA_INCORRETA, true))
            return;
    if (!grava_registro())
        return;
    volta_a_navegacao();
    if (QWidget* w = primeiro_campo())
        w->setFocus();
    carrega_lista();
}

bool PadraoCadastro::grava_registro()
{
    if (modo_navegacao()) {
        // With no record selected in browse mode there is nothing to update.
        qint32 codigo;
        if (!codigo_selecionado(codigo))
            return true;
        const QStringList cols = colunas(def.colunas_update);
        return escreve_sobre_o_mostrado(
            "update " + def.tabela + " set " + cols.join("=?,") + "=? where " + def.coluna_chave + "=", codigo,
            valores(cols));
    }
    const QStringList cols = colunas(def.colunas_insert);
    QStringList marcas(cols.size(), "?");
    comando_sql = "insert into " + def.tabela + " (" + (cols + def.colunas_fixas).join(",") + ") values (" +
                  (marcas + def.valores_fixos).join(",") + ")";
    if (!executa_comando(comando_sql, valores(cols))) {
        trata_erro(erro_banco());
        return false;
    }
    return true;
}

void PadraoCadastro::exclui()
{
    qint32 codigo;
    if (!codigo_selecionado(codigo) || !confirma_exclusao())
        return;
    if (escreve_sobre_o_mostrado(def.sql_exclusao, codigo, {}, "Nada foi excluído."))
        carrega_lista();
}
