/*
 * Builds the database-access dialog and runs its three linked lists: a drive combo, a folder list
 * and a list of *.fdb files. The constructor reads the connection file into the data-source and
 * user boxes, keeps the stored password aside, fills the drives and opens the working folder.
 * Every move goes through muda_pasta, whether it comes from the combo, a folder item or a public
 * call: it sets pasta_, reselects the drive and refills both lists. Clicking a file puts its full
 * path into the data-source box. Ok checks that each field can be stored, writes the file and
 * accepts; Cancel rejects without writing.
 */
#include "cadastros/frm_configuracao.h"
#include "nucleo/banco.h"
#include "nucleo/dialogos.h"
#include "nucleo/interface.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Shown after a successful write, just before the dialog is accepted.
const QString MSG_GRAVADO = "Ok! atualização concluída com sucesso!";

// The file has no escape for "=" and holds 8-bit text: a field with "=" would move the rest of it into
// the next field, and a character outside Latin-1 cannot be stored.
bool campo_gravavel(const QString& texto)
{
    // Example: "C:\dados\escola.fdb" passes, "a=b" fails on the '=', "€" (U+20AC) fails as above
    // 0xFF, and an empty text passes.
    for (QChar c : texto)
        if (c == '=' || c.unicode() > 0xFF)
            return false;
    return true;
}

}  // namespace

FrmConfiguracao::FrmConfiguracao(QWidget* pai) : QDialog(pai)
{
    setObjectName("frmConfiguracao");
    setWindowTitle("Configuração de acesso ao banco de dados");
    // CustomizeWindowHint limits the title bar to the hints listed here, so there is a close
    // button but no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* quadro = new QGroupBox("Configurações de acesso em rede", this);
    quadro->setObjectName("Frame1");
    auto* g = new QGridLayout(quadro);

    Drive1 = new QComboBox(quadro);
    Drive1->setObjectName("Drive1");
    Dir1 = new QListWidget(quadro);
    Dir1->setObjectName("Dir1");
    File1 = new QListWidget(quadro);
    File1->setObjectName("File1");
    // The pattern is only stored as a property: preenche_arquivos applies its own "*.fdb" filter
    // and does not read it.
    File1->setProperty("padrao", "*.fdb");
    for (QListWidget* l : {Dir1, File1})
        l->setMinimumSize(240, 180);

    auto* listas = new QGridLayout;
    listas->addWidget(rotulo(quadro, "Pastas:"), 0, 0);
    listas->addWidget(rotulo(quadro, "Bancos de dados (*.fdb):"), 0, 1);
    listas->addWidget(Dir1, 1, 0);
    // The file list spans two rows, so it stands beside both the folder list and the drive combo
    // under it.
    listas->addWidget(File1, 1, 1, 2, 1);
    listas->addWidget(Drive1, 2, 0);
    g->addLayout(listas, 0, 0, 1, 2);

    Text1 = campo_texto(g, 1, "Fonte de dados:", "Text1", 0);
    Text1->setMinimumWidth(480);
    Text2 = campo_texto(g, 2, "Usuário:", "Text2", 0);
    Text3 = campo_texto(g, 3, "Nova senha:", "Text3", 0);
    Text3->setEchoMode(QLineEdit::Password);
    Text3->setPlaceholderText("deixe em branco para manter a senha atual");

    Command2 = botao(this, "&Cancelar", "Command2");
    Command1 = botao(this, "&Ok", "Command1");
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command2);
    botoes->addWidget(Command1);

    auto* principal = new QVBoxLayout(this);
    principal->addWidget(quadro);
    principal->addLayout(botoes);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Order matters: the boxes already exist for le_arquivo to fill, and Drive1 must hold its
    // roots before muda_pasta picks the root that contains the working folder.
    le_arquivo();
    preenche_drives();
    muda_pasta(QDir::currentPath());

    // activated fires only on a choice by the user, so setCurrentIndex inside muda_pasta does not
    // loop back here. The item data is the clean root path; the item text is only its native form.
    connect(Drive1, &QComboBox::activated, this, [this](int i) { muda_drive(Drive1->itemData(i).toString()); });
    connect(Dir1, &QListWidget::itemActivated, this, &FrmConfiguracao::Dir1_Change);
    // Both a single click and an activation of a file fill the data-source box.
    connect(File1, &QListWidget::itemClicked, this, &FrmConfiguracao::File1_Click);
    connect(File1, &QListWidget::itemActivated, this, &FrmConfiguracao::File1_Click);
    connect(Command1, &QPushButton::clicked, this, &FrmConfiguracao::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

FrmConfiguracao::~FrmConfiguracao() = default;

void FrmConfiguracao::le_arquivo()
{
    // Whatever the file holds: a missing or short file leaves the missing pieces empty.
    QByteArray conteudo;
    QFile f(caminho_arquivo_conexao(pasta_programas()));
    if (f.open(QIODevice::ReadOnly))
        conteudo = f.readAll();
    DadosConexao d;
    le_dados_conexao(conteudo + "==", d);
    Text1->setText(d.fonte);
    Text2->setText(d.usuario);
    // The password never goes into a box; Command1_Click writes it back unchanged when Text3 stays
    // empty.
    senha_guardada_ = d.senha;
}

void FrmConfiguracao::preenche_drives()
{
    // The file-system roots, and the mounted volumes as the other "drives" of this platform.
    QStringList raizes;
    // On Windows these are the drive letters; elsewhere QDir::drives gives only "/".
    for (const QFileInfo& r : QDir::drives())
        raizes << QDir::cleanPath(r.absoluteFilePath());
    // Only volumes whose device is under /dev and whose root is a folder are listed, which leaves
    // out mounts that have no such device.
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && v.device().startsWith("/dev/") && QFileInfo(v.rootPath()).isDir())
            raizes << QDir::cleanPath(v.rootPath());
    // A root can come both as a drive and as a volume; removing duplicates before sorting lists it
    // once.
    raizes.removeDuplicates();
    raizes.sort();
    Drive1->clear();
    for (const QString& r : raizes)
        Drive1->addItem(QDir::toNativeSeparators(r), r);
}

void FrmConfiguracao::muda_drive(const QString& raiz)
{
    // A root that is not in the list leaves the combo as it is; muda_pasta still opens the folder
    // and may select another root that holds it.
    const int i = Drive1->findData(raiz);
    if (i >= 0)
        Drive1->setCurrentIndex(i);
    muda_pasta(raiz);
}

void FrmConfiguracao::muda_pasta(const QString& pasta)
{
    // Relative paths are resolved against the working folder, and ".", ".." and doubled separators
    // are removed, so the prefix test below compares like with like.
    pasta_ = QDir::cleanPath(QDir(pasta).absolutePath());
    // the drive list follows the folder: the deepest root that holds it
    int melhor = -1;
    // Example: with roots "/" and "/home" and the folder "/home/docs", both roots match and
    // "/home" wins as the longer one. "/homex" matches only "/", because the prefix tested is
    // "/home/".
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString r = Drive1->itemData(i).toString();
        const QString prefixo = r.endsWith('/') ? r : r + '/';
        if ((pasta_ == r || pasta_.startsWith(prefixo)) &&
            (melhor < 0 || r.size() > Drive1->itemData(melhor).toString().size()))
            melhor = i;
    }
    // When no root holds the folder, the previously selected drive stays.
    if (melhor >= 0)
        Drive1->setCurrentIndex(melhor);
    preenche_pastas();
    preenche_arquivos();
}

void FrmConfiguracao::preenche_pastas()
{
    // The path from the root down to the folder, then the folder's own subfolders, indented under it.
    Dir1->clear();
    QStringList caminho;
    // Climbs with cdUp until it reaches the root or a folder it cannot leave, prepending each step
    // so that the list runs root first.
    for (QDir d(pasta_);; ) {
        caminho.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    const QIcon aberta = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon fechada = style()->standardIcon(QStyle::SP_DirClosedIcon);
    int nivel = 0;
    for (const QString& p : caminho) {
        // The root shows its whole path in native form; every other level shows only its own name.
        const QString nome = QDir(p).isRoot() ? QDir::toNativeSeparators(p) : QDir(p).dirName();
        // Each level is indented by two more spaces, and the real path goes in UserRole because
        // the indented text cannot be turned back into it. Example: "/srv/dados" gives "/", "
        // srv" and "    dados".
        auto* item = new QListWidgetItem(aberta, QString(nivel * 2, ' ') + nome, Dir1);
        item->setData(Qt::UserRole, p);
        ++nivel;
    }
    // The last path item is the current folder itself, and it becomes the selection.
    Dir1->setCurrentRow(Dir1->count() - 1);
    // An unreadable folder simply shows no subfolders.
    const QStringList filhas = QDir(pasta_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The subfolders share one indent, one level deeper than the current folder.
    for (const QString& f : filhas) {
        auto* item = new QListWidgetItem(fechada, QString(nivel * 2, ' ') + f, Dir1);
        item->setData(Qt::UserRole, QDir(pasta_).filePath(f));
    }
}

void FrmConfiguracao::preenche_arquivos()
{
    File1->clear();
    // Only regular files matching *.fdb, sorted by name without regard to case.
    const QStringList arquivos = QDir(pasta_).entryList({"*.fdb"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    File1->addItems(arquivos);
}

void FrmConfiguracao::Dir1_Change(QListWidgetItem* item)
{
    // A null item is ignored; the folder comes from the UserRole path, not from the indented text.
    if (item)
        muda_pasta(item->data(Qt::UserRole).toString());
}

void FrmConfiguracao::File1_Click(QListWidgetItem* item)
{
    // The file name is joined to the shown folder and given native separators, so the box holds a
    // full path.
    if (item)
        Text1->setText(QDir::toNativeSeparators(QDir(pasta_).filePath(item->text())));
}

void FrmConfiguracao::Command1_Click()
{
    // An empty new-password box means keep the stored password, so only a typed password is
    // checked below.
    const bool nova_senha = !Text3->text().isEmpty();
    if (!campo_gravavel(Text1->text()) || !campo_gravavel(Text2->text()) ||
        (nova_senha && !campo_gravavel(Text3->text()))) {
        mensagem("A fonte de dados, o usuário e a senha não podem conter o caractere \"=\" nem letras fora "
                 "do alfabeto latino. Nada foi gravado.",
                 "Velinor", Icone::Informacao);
        return;
    }
    // The boxes are written as typed; the stored password is reused untouched and is not checked
    // again by campo_gravavel.
    DadosConexao d{Text1->text(), Text2->text(), nova_senha ? Text3->text() : senha_guardada_};
    QString erro;
    // On failure the dialog stays open with its boxes as typed, and erro carries the writer's
    // reason into the message.
    if (!grava_arquivo_conexao(pasta_programas(), d, &erro)) {
        mensagem("Não foi possível gravar o arquivo de configuração " +
                     QDir::toNativeSeparators(caminho_arquivo_conexao(pasta_programas())) +
                     ": verifique se a pasta permite gravação. O arquivo não foi alterado.\n\n" + erro,
                 "Velinor", Icone::Aviso);
        return;
    }
    mensagem(MSG_GRAVADO, "Velinor", Icone::Informacao);
    accept();
}

void FrmConfiguracao::keyPressEvent(QKeyEvent* e)
{
    // Neither button is the default or the cancel button: Enter and Esc press nothing.
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepting the event stops it here; passing it on to QDialog would reject the dialog on
        // Esc.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
