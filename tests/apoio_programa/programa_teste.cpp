// Stand-in for a module program in the launcher's tests. Copied into a folder under a module's file name;
// when started it leaves "<name>.<pid>.iniciado" beside itself holding its argument count, stays running
// until a file "liberar" appears there (30 s at most), then leaves "<name>.<pid>.terminado".
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

static void grava(const QString& caminho, const QByteArray& conteudo)
{
    QFile f(caminho);
    if (f.open(QIODevice::WriteOnly))
        f.write(conteudo);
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
