#include "pasta_de_trava.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <QElapsedTimer>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

const int CANDIDATOS = 9;
const char* REGISTRO = "arquivo";

QByteArray nativo(const QString& caminho) { return QFile::encodeName(caminho); }

QString texto_do_erro(int codigo) { return QString::fromLocal8Bit(std::strerror(codigo)); }

// What tells one file from another that had the same device and inode before it: the birth time, where
// the file system keeps one.
struct Identidade {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    QString texto;  // "<device> <inode> <birth>", as the record keeps it
};

bool identidade(const QString& arquivo, Identidade& id)
{
    const QByteArray nome = nativo(arquivo);
    struct stat st;
    if (::stat(nome.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    QString nascimento = "-";
    struct statx sx;
    if (::statx(AT_FDCWD, nome.constData(), 0, STATX_BTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        nascimento = QString("%1.%2").arg(qint64(sx.stx_btime.tv_sec)).arg(sx.stx_btime.tv_nsec, 9, 10, QChar('0'));
    id.dispositivo = st.st_dev;
    id.inode = st.st_ino;
    id.texto = QString("%1 %2 %3").arg(quint64(st.st_dev)).arg(quint64(st.st_ino)).arg(nascimento);
    return true;
}

QStringList candidatos(const QString& arquivo, const Identidade& id)
{
    QString base;
    const QString memoria = "/dev/shm";
    if (QFileInfo(memoria).isDir() && QFileInfo(memoria).isWritable())
        base = QDir(memoria).filePath(
            QString("velinor-firebird-%1-%2").arg(quint64(id.dispositivo)).arg(quint64(id.inode)));
    else
        base = QFileInfo(arquivo).absoluteDir().filePath(".firebird-lock");
    QStringList lista{base};
    for (int n = 2; n <= CANDIDATOS; ++n)
        lista << base + "-" + QString::number(n);
    return lista;
}

// A candidate as found: absent, or a folder (never a link) of some user with the record it holds.
struct Candidato {
    bool existe = false;
    bool pasta = false;
    uid_t dono = 0;
    QString registro;  // first line of its record; empty when it has none that can be read
};

Candidato examina(const QString& pasta)
{
    Candidato c;
    struct stat st;
    if (::lstat(nativo(pasta).constData(), &st) != 0)
        return c;
    c.existe = true;
    c.pasta = S_ISDIR(st.st_mode);
    c.dono = st.st_uid;
    if (!c.pasta)
        return c;
    const int fd = ::open(nativo(pasta + "/" + REGISTRO).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return c;
    struct stat sr;
    char buf[512];
    ssize_t lidos = 0;
    if (::fstat(fd, &sr) == 0 && S_ISREG(sr.st_mode) && sr.st_uid == st.st_uid)
        lidos = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    if (lidos > 0)
        c.registro = QString::fromUtf8(buf, int(lidos)).section('\n', 0, 0);
    return c;
}

QString nome_do_usuario(uid_t uid)
{
    if (const passwd* p = ::getpwuid(uid))
        return QString::fromLocal8Bit(p->pw_name);
    return QString::number(uid);
}

// The processes that hold a lock on the file, from /proc/locks ("1: FLOCK ADVISORY READ <pid>
// <major>:<minor>:<inode> 0 EOF", in hexadecimal for the device).
QList<long long> processos_com_trava(const Identidade& id)
{
    QList<long long> pids;
    QFile f("/proc/locks");
    if (!f.open(QIODevice::ReadOnly))
        return pids;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray& linha : linhas) {
        const QList<QByteArray> partes = linha.simplified().split(' ');
        for (int i = 1; i < partes.size(); ++i) {
            const QList<QByteArray> d = partes[i].split(':');
            if (d.size() != 3)
                continue;
            bool ok1 = false, ok2 = false, ok3 = false;
            const uint maior = d[0].toUInt(&ok1, 16);
            const uint menor = d[1].toUInt(&ok2, 16);
            const qulonglong inode = d[2].toULongLong(&ok3);
            if (ok1 && ok2 && ok3 && maior == major(id.dispositivo) && menor == minor(id.dispositivo) &&
                inode == qulonglong(id.inode)) {
                bool ok = false;
                const long long pid = partes[i - 1].toLongLong(&ok);
                if (ok && pid > 0)
                    pids << pid;
            }
            break;
        }
    }
    return pids;
}

QStringList outros_usuarios(const Identidade& id)
{
    QStringList nomes;
    for (long long pid : processos_com_trava(id)) {
        struct stat st;
        if (pid == ::getpid() || ::stat(nativo(QString("/proc/%1").arg(pid)).constData(), &st) != 0 ||
            st.st_uid == ::geteuid())
            continue;
        const QString nome = nome_do_usuario(st.st_uid);
        if (!nomes.contains(nome))
            nomes << nome;
    }
    return nomes;
}

// Makes the folder whole under another name, with its record, and puts it in place only if the name is
// still free: no process ever sees it without its record.
bool cria(const QString& pasta, const QString& arquivo, const Identidade& id, QString& erro)
{
    QByteArray modelo = nativo(QFileInfo(pasta).absolutePath() + "/.velinor-firebird-nova-XXXXXX");
    if (!::mkdtemp(modelo.data())) {
        erro = texto_do_erro(errno);
        return false;
    }
    const QString provisoria = QFile::decodeName(modelo);
    // Other users may read the record by its name, and nothing else of the folder.
    ::chmod(modelo.constData(), 0711);
    QFile registro(provisoria + "/" + REGISTRO);
    const QByteArray conteudo = (id.texto + "\n" + QFileInfo(arquivo).absoluteFilePath() + "\n").toUtf8();
    bool ok = registro.open(QIODevice::WriteOnly) && registro.write(conteudo) == conteudo.size();
    registro.close();
    ok = ok && QFile::setPermissions(registro.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ReadGroup | QFileDevice::ReadOther);
    if (!ok)
        erro = registro.errorString();
    else if (::renameat2(AT_FDCWD, modelo.constData(), AT_FDCWD, nativo(pasta).constData(), RENAME_NOREPLACE) != 0) {
        erro = texto_do_erro(errno);
        ok = false;
    }
    if (!ok)
        QDir(provisoria).removeRecursively();
    return ok;
}

}  // namespace

// The choice's lock on the database file: one byte far past any end the file can have.
class EscolhaDaPastaDeTrava {
public:
    explicit EscolhaDaPastaDeTrava(const QString& arquivo)
    {
        fd_ = ::open(nativo(arquivo).constData(), O_RDWR | O_CLOEXEC);
    }
    ~EscolhaDaPastaDeTrava()
    {
        if (fd_ >= 0)
            ::close(fd_);  // the lock goes with the descriptor
    }
    // False when another process held it all along (it is choosing or attaching that long).
    bool trava(int ms)
    {
        if (fd_ < 0)
            return true;  // a file this user cannot write: the engine refuses it anyway
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = LLONG_MAX - 1;
        fl.l_len = 1;
        QElapsedTimer relogio;
        relogio.start();
        while (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
            if ((errno != EAGAIN && errno != EACCES) || relogio.elapsed() > ms)
                return errno != EAGAIN && errno != EACCES;  // no locks on this file system: nothing to wait for
            QThread::msleep(20);
        }
        return true;
    }

private:
    int fd_ = -1;
};

QStringList usuarios_com_o_arquivo_aberto(const QString& arquivo)
{
    Identidade id;
    return identidade(arquivo, id) ? outros_usuarios(id) : QStringList();
}

bool processo_tem_o_arquivo_aberto(long long pid, const QString& arquivo)
{
    Identidade id;
    return identidade(arquivo, id) && processos_com_trava(id).contains(pid);
}

QString pasta_lock_firebird(const QString& arquivo)
{
    Identidade id;
    if (!identidade(arquivo, id))
        return {};
    for (const QString& pasta : candidatos(arquivo, id)) {
        const Candidato c = examina(pasta);
        if (c.pasta && c.dono == ::geteuid() && c.registro == id.texto)
            return pasta;
    }
    return {};
}

PastaDeTrava escolhe_pasta_de_trava(const QString& arquivo)
{
    PastaDeTrava r;
    Identidade id;
    if (!identidade(arquivo, id)) {
        r.mensagem = QString("O banco de dados %1 não foi encontrado.").arg(arquivo);
        return r;
    }
    r.trava = std::make_shared<EscolhaDaPastaDeTrava>(arquivo);
    if (!r.trava->trava(60000)) {
        r.mensagem = QString("Outro programa está abrindo o banco de dados %1 há mais de um minuto. "
                             "Tente de novo em instantes.").arg(arquivo);
        return r;
    }
    const QStringList outros = outros_usuarios(id);
    if (!outros.isEmpty()) {
        r.mensagem = QString("O banco de dados %1 está aberto agora por programas do usuário %2 neste computador. "
                             "Um banco aberto sem servidor é usado por um usuário do computador de cada vez: "
                             "peça que esses programas sejam fechados e tente de novo, ou use um servidor "
                             "Firebird para que vários usuários o usem ao mesmo tempo.")
                         .arg(arquivo, outros.join(", "));
        return r;
    }
    const QStringList lista = candidatos(arquivo, id);
    QList<Candidato> achados;
    for (const QString& pasta : lista)
        achados << examina(pasta);
    // The folder this user's processes use for this very file, if there is one.
    for (int i = 0; i < lista.size(); ++i) {
        if (achados[i].pasta && achados[i].dono == ::geteuid() && achados[i].registro == id.texto) {
            r.pasta = lista[i];
            return r;
        }
    }
    // Else the first name free or taken by a stale folder of this user (made for a file that is gone, or
    // before folders kept a record); another user's folders are passed over.
    QStringList donos;
    for (int i = 0; i < lista.size(); ++i) {
        const Candidato& c = achados[i];
        if (c.existe && c.dono != ::geteuid()) {
            const QString dono = nome_do_usuario(c.dono);
            if (!donos.contains(dono))
                donos << dono;
            continue;
        }
        if (c.existe && !(c.pasta ? QDir(lista[i]).removeRecursively()
                                  : QFile::remove(lista[i]))) {
            r.mensagem = QString("A pasta de trava %1 do banco de dados %2 é de um banco que não existe mais "
                                 "e não pôde ser removida. Remova-a e tente de novo.").arg(lista[i], arquivo);
            return r;
        }
        QString erro;
        if (!cria(lista[i], arquivo, id, erro)) {
            r.mensagem = QString("Não foi possível criar a pasta de trava %1 do banco de dados %2: %3.")
                             .arg(lista[i], arquivo, erro);
            return r;
        }
        r.pasta = lista[i];
        r.criada = true;
        return r;
    }
    r.mensagem = QString("As pastas de trava do banco de dados %1 (%2 e seguintes, até -%3) pertencem a outros "
                         "usuários deste computador (%4) e não podem ser usadas pelo seu. Peça ao administrador "
                         "do computador que as remova e tente de novo.")
                     .arg(arquivo, lista.first())
                     .arg(CANDIDATOS)
                     .arg(donos.join(", "));
    return r;
}
