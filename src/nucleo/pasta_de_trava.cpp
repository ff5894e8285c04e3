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
    const QString nome = QString("firebird-%1-%2").arg(quint64(id.dispositivo)).arg(quint64(id.inode));
    const QString memoria = "/dev/shm";
    // Beside the file the name is the file's own too: a folder there never belongs to another file of the
    // same folder, so it is never taken for a stale one while that file's engines use it.
    const QString base = QFileInfo(memoria).isDir() && QFileInfo(memoria).isWritable()
                             ? QDir(memoria).filePath("velinor-" + nome)
                             : QFileInfo(arquivo).absoluteDir().filePath(".velinor-" + nome);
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

// The processes that hold the engine's lock on the file (a flock, or one waited for), from /proc/locks
// ("1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF", the device in hexadecimal). A holder
// whose pid this process cannot see is listed as 0. The choice's own lock (OFDLCK) is not one of them.
QList<long long> processos_com_trava(const Identidade& id)
{
    QList<long long> pids;
    QFile f("/proc/locks");
    if (!f.open(QIODevice::ReadOnly))
        return pids;
    const QList<QByteArray> linhas = f.readAll().split('\n');
    for (const QByteArray& linha : linhas) {
        const QList<QByteArray> partes = linha.simplified().split(' ');
        if (!partes.contains("FLOCK"))
            continue;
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
                const long long pid = partes[i - 1].toLongLong();
                pids << (pid > 0 ? pid : 0);
            }
            break;
        }
    }
    return pids;
}

// Who holds the file besides this process: the other users by name, whether a holder's owner cannot be
// read (a /proc mounted hidepid hides other users' processes; an inherited descriptor outlives its
// locker), and whether anyone holds it at all.
struct Detentores {
    QStringList outros;
    bool desconhecido = false;
    bool algum = false;
};

Detentores detentores(const Identidade& id)
{
    Detentores d;
    QList<long long> sumidos;
    for (long long pid : processos_com_trava(id)) {
        if (pid == ::getpid())
            continue;
        d.algum = true;
        struct stat st;
        if (pid == 0) {
            d.desconhecido = true;
        } else if (::stat(nativo(QString("/proc/%1").arg(pid)).constData(), &st) != 0) {
            sumidos << pid;
        } else if (st.st_uid != ::geteuid()) {
            const QString nome = nome_do_usuario(st.st_uid);
            if (!d.outros.contains(nome))
                d.outros << nome;
        }
    }
    // A process that ended meanwhile let its lock go before it left /proc: a lock still listed under a pid
    // that cannot be seen is held by a process this one cannot see.
    if (!sumidos.isEmpty()) {
        const QList<long long> agora = processos_com_trava(id);
        for (long long pid : sumidos)
            if (agora.contains(pid))
                d.desconhecido = true;
    }
    return d;
}

bool sem_espaco(int codigo) { return codigo == ENOSPC || codigo == EDQUOT; }

// The room the engine's lock files take when it first attaches to a file (measured: the lock table and
// the monitoring area of 1 MiB each, the trace area of 4 KiB; the rest are empty), by a part of their
// names.
struct ArquivoDoMotor {
    const char* nome;
    off_t tamanho;
};
const ArquivoDoMotor ARQUIVOS_DO_MOTOR[] = {{"_lock_", 1 << 20}, {"_monitor_", 1 << 20}, {"_trace", 8 << 10}};

// Makes sure the room the engine's lock files need in the folder is there before it maps them: a page of a
// mapped file that the file system cannot give ends the process by a signal (SIGBUS). The files already
// there get their room (the engine maps them whole), and what the missing ones take is reserved and given
// back at once. False, with the system's error code, when there is no room.
bool garante_espaco(const QString& pasta, int& codigo)
{
    const QByteArray reserva = nativo(pasta + "/.reserva");
    ::unlink(reserva.constData());  // one left by a process that ended before giving it back
    const QFileInfoList presentes = QDir(pasta).entryInfoList(QDir::Files | QDir::Hidden);
    off_t falta = 0;
    for (const ArquivoDoMotor& a : ARQUIVOS_DO_MOTOR) {
        bool presente = false;
        for (const QFileInfo& f : presentes)
            presente = presente || f.fileName().contains(a.nome);
        if (!presente)
            falta += a.tamanho;
    }
    for (const QFileInfo& f : presentes) {
        const int fd = ::open(nativo(f.absoluteFilePath()).constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            falta += f.size();  // another user's (the engine gives them to its own user when run as root)
            continue;
        }
        codigo = f.size() > 0 ? ::posix_fallocate(fd, 0, f.size()) : 0;
        ::close(fd);
        if (sem_espaco(codigo))
            return false;
    }
    if (falta == 0)
        return true;
    const int fd = ::open(reserva.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        codigo = errno;
        return !sem_espaco(codigo);
    }
    codigo = ::posix_fallocate(fd, 0, falta);
    ::close(fd);
    ::unlink(reserva.constData());
    return !sem_espaco(codigo);
}

QString sem_espaco_para_a_pasta(const QString& pasta, const QString& arquivo)
{
    if (pasta.startsWith("/dev/shm/"))
        return QString("A memória compartilhada deste computador (/dev/shm) está cheia: o banco de dados %1 não "
                       "pode ser aberto sem espaço para os seus arquivos de trava. Feche os programas que não "
                       "estiver usando, ou peça ao administrador do computador que libere espaço em /dev/shm, "
                       "e tente de novo.").arg(arquivo);
    return QString("O disco da pasta %1 está cheio: o banco de dados %2 não pode ser aberto sem espaço para os "
                   "seus arquivos de trava. Libere espaço nesse disco e tente de novo.").arg(QFileInfo(pasta).absolutePath(), arquivo);
}

// Writes the record whole: written, flushed and read back.
bool grava_registro(const QString& caminho, const QByteArray& conteudo, int& codigo)
{
    const QByteArray nome = nativo(caminho);
    int fd = ::open(nome.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        codigo = errno;
        return false;
    }
    ssize_t escritos = 0;
    while (escritos < conteudo.size()) {
        const ssize_t n = ::write(fd, conteudo.constData() + escritos, size_t(conteudo.size() - escritos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            codigo = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return false;
        }
        escritos += n;
    }
    const bool ok = ::fsync(fd) == 0;
    codigo = ok ? 0 : errno;
    if (::close(fd) != 0 && ok)
        codigo = errno;
    if (codigo != 0)
        return false;
    ::chmod(nome.constData(), 0644);  // whatever the umask: other users read it by its name
    QFile lido(caminho);
    if (!lido.open(QIODevice::ReadOnly) || lido.readAll() != conteudo) {
        codigo = EIO;
        return false;
    }
    return true;
}

// Makes the folder whole under another name, with its record, and puts it in place only if the name is
// still free: no process ever sees it without its record, and one whose record could not be written is
// never put in place.
bool cria(const QString& pasta, const QString& arquivo, const Identidade& id, int& codigo)
{
    QByteArray modelo = nativo(QFileInfo(pasta).absolutePath() + "/.velinor-firebird-nova-XXXXXX");
    if (!::mkdtemp(modelo.data())) {
        codigo = errno;
        return false;
    }
    const QString provisoria = QFile::decodeName(modelo);
    // Other users may read the record by its name, and nothing else of the folder.
    ::chmod(modelo.constData(), 0711);
    const QByteArray conteudo = (id.texto + "\n" + QFileInfo(arquivo).absoluteFilePath() + "\n").toUtf8();
    bool ok = grava_registro(provisoria + "/" + REGISTRO, conteudo, codigo);
    if (ok && ::renameat2(AT_FDCWD, modelo.constData(), AT_FDCWD, nativo(pasta).constData(), RENAME_NOREPLACE) != 0) {
        codigo = errno;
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
    return identidade(arquivo, id) ? detentores(id).outros : QStringList();
}

bool processo_tem_o_arquivo_aberto(long long pid, const QString& arquivo)
{
    Identidade id;
    return identidade(arquivo, id) && processos_com_trava(id).contains(pid);
}

QString motivo_de_nao_abrir(const QString& arquivo)
{
    const QByteArray nome = nativo(arquivo);
    const QString usuario = nome_do_usuario(::geteuid());
    struct stat st;
    if (::stat(nome.constData(), &st) != 0) {
        if (errno != EACCES)
            return {};  // missing: the caller says so in its own words
        return QString("O banco de dados %1 não pode ser aberto pelo usuário %2: uma pasta do caminho não "
                       "permite que ele chegue ao arquivo. Peça ao dono da pasta, ou ao administrador do "
                       "computador, que libere o acesso.").arg(arquivo, usuario);
    }
    const QString nao_e_banco = QString("O arquivo %1 não é um banco de dados do Velinor. Por favor informe o "
                                        "caminho correto e tente novamente executar o Velinor.").arg(arquivo);
    if (!S_ISREG(st.st_mode))
        return nao_e_banco;
    // The engine opens the file for reading and writing.
    const int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int codigo = errno;
        if (codigo == EACCES || codigo == EPERM)
            return QString("O banco de dados %1 pertence ao usuário %2 e não pode ser aberto pelo usuário %3: o "
                           "arquivo não lhe dá permissão de leitura e gravação. Peça ao usuário %2, ou ao "
                           "administrador do computador, que libere o acesso; para que vários usuários usem o "
                           "banco ao mesmo tempo, use um servidor Firebird.")
                .arg(arquivo, nome_do_usuario(st.st_uid), usuario);
        return QString("O banco de dados %1 não pode ser aberto pelo usuário %2: %3.")
            .arg(arquivo, usuario, texto_do_erro(codigo));
    }
    // A database begins with its header page: the page type 1, the page size, then the on-disk structure's
    // version, marked as Firebird's by its high bit.
    unsigned char cabecalho[20] = {};
    const ssize_t lidos = ::pread(fd, cabecalho, sizeof cabecalho, 0);
    ::close(fd);
    const unsigned versao = cabecalho[18] | (cabecalho[19] << 8);
    if (lidos != ssize_t(sizeof cabecalho) || cabecalho[0] != 1 || !(versao & 0x8000))
        return nao_e_banco;
    return {};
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
    // A folder is made, removed or replaced only while no process holds the file: a folder of an open file
    // that is not where it should be (removed, its record spoiled, another view of /dev/shm) is never
    // taken for a stale one, which would put a second engine on the file.
    const Detentores d = detentores(id);
    if (!d.outros.isEmpty() || d.desconhecido) {
        // A holder whose owner cannot be read counts as another user.
        QString quem = d.outros.isEmpty() ? QString() : "do usuário " + d.outros.join(", ");
        if (d.desconhecido)
            quem += QString(quem.isEmpty() ? "" : " e ") + "de outro usuário (que não pode ser identificado daqui)";
        r.mensagem = QString("O banco de dados %1 está aberto agora por programas %2 neste computador. "
                             "Um banco aberto sem servidor é usado por um usuário do computador de cada vez: "
                             "peça que esses programas sejam fechados e tente de novo, ou use um servidor "
                             "Firebird para que vários usuários o usem ao mesmo tempo.")
                         .arg(arquivo, quem);
        return r;
    }
    const QStringList lista = candidatos(arquivo, id);
    QList<Candidato> achados;
    for (const QString& pasta : lista)
        achados << examina(pasta);
    // The folder this user's processes use for this very file, if there is one.
    for (int i = 0; i < lista.size(); ++i) {
        if (achados[i].pasta && achados[i].dono == ::geteuid() && achados[i].registro == id.texto) {
            int codigo = 0;
            if (!garante_espaco(lista[i], codigo)) {
                r.mensagem = sem_espaco_para_a_pasta(lista[i], arquivo);
                return r;
            }
            r.pasta = lista[i];
            return r;
        }
    }
    if (d.algum) {
        r.mensagem = QString("O banco de dados %1 está aberto agora em um programa que não pode ser alcançado "
                             "daqui: a pasta de trava que ele usa foi removida ou alterada, ou ele vê outra "
                             "memória compartilhada. Abri-lo assim estragaria os dados. Feche os programas que "
                             "usam este banco e tente de novo.").arg(arquivo);
        return r;
    }
    // Else the first name free or taken by a stale folder of this user (made for a file that is gone, or
    // whose record was spoiled: no process has the file open); another user's folders are passed over.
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
        int codigo = 0;
        if (!cria(lista[i], arquivo, id, codigo)) {
            r.mensagem = sem_espaco(codigo) ? sem_espaco_para_a_pasta(lista[i], arquivo)
                                            : QString("Não foi possível criar a pasta de trava %1 do banco de dados "
                                                      "%2: %3.").arg(lista[i], arquivo, texto_do_erro(codigo));
            return r;
        }
        if (!garante_espaco(lista[i], codigo)) {
            QDir(lista[i]).removeRecursively();
            r.mensagem = sem_espaco_para_a_pasta(lista[i], arquivo);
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
