// Stand-in for a module program in the launcher's tests. Copied into a folder under a module's file name;
// when started it leaves "<name>.<pid>.iniciado" beside itself holding its argument count, stays running
// until a file "liberar" appears there (30 s at most), then leaves "<name>.<pid>.terminado". Each mark
// appears whole (written under another name and renamed).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

// Written whole under another name, then renamed: a test that sees the file sees all of it.
static void grava(const QString& caminho, const QByteArray& conteudo)
{
    const QString provisorio = caminho + ".escrevendo";
    QFile f(provisorio);
    if (f.open(QIODevice::WriteOnly) && f.write(conteudo) == conteudo.size()) {
        f.close();
        QFile::rename(provisorio, caminho);
    }
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QDir pasta(QCoreApplication::applicationDirPath());
    const QString marca = QFileInfo(QCoreApplication::applicationFilePath()).fileName() + "." +
                          QString::number(QCoreApplication::applicationPid());
    grava(pasta.filePath(marca + ".iniciado"), QByteArray::number(argc - 1));
    QElapsedTimer relogio;
    relogio.start();
    while (!pasta.exists("liberar") && relogio.elapsed() < 30000)
        QThread::msleep(20);
    grava(pasta.filePath(marca + ".terminado"), QByteArray());
    return 0;
}
