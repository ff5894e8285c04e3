// The folder of the embedded engine's lock files for a database file (FIREBIRD_LOCK).
//
// Every process that opens one file embedded must use the same folder: two folders on one file are two
// engines that do not see each other's row locks or page writes. The folder lives in the machine's shared
// memory (/dev/shm; beside the file, ".velinor-firebird-<device>-<inode>", where there is none writable):
// the lock files are mapped into memory, and on the database's own disk a full disk would end a process by
// a signal in the middle of a write.
//
// Its name comes from the file's device and inode ("velinor-firebird-<device>-<inode>"), with "-2" ...
// "-9" after it as further candidates, the same for every process and every user. Each folder holds a
// record ("arquivo") of the file it was made for: device, inode and birth time, and the path, written and
// read back before the folder is put in place. The choice is made under a lock on the database file itself
// (an open-file-description lock on a byte far past its end, which the engine never touches), held until
// the engine has attached, so that two processes never choose apart. The engines hold the file (a flock,
// seen in /proc/locks): a file another user's programs hold, or a holder whose owner cannot be read, is
// refused, since that user's folder is not this user's to use. Otherwise this user's folder whose record
// names this very file is the one; a folder is made, removed or replaced only while no process holds the
// file, so a held file whose folder is not found (removed, its record spoiled, another view of /dev/shm)
// is refused rather than given a second engine. A folder left by a file that is gone (its inode given to a
// new file) is thus made again. Before the engine maps its files, the room they need is made sure of.
#pragma once
#include <QString>
#include <QStringList>
#include <memory>

class EscolhaDaPastaDeTrava;

struct PastaDeTrava {
    QString pasta;            // the folder to use; empty on failure
    bool criada = false;      // made by this choice (nothing else was using it)
    QString mensagem;         // on failure, what the clerk is told, in Portuguese
    // Holds the choice until the engine has attached: release it then (or let it go out of scope).
    std::shared_ptr<EscolhaDaPastaDeTrava> trava;
};

// Why this user's embedded engine could not open the file, said in Portuguese before the engine is tried:
// this user cannot reach it, or may not read and write it (whose it is is said), or it is no database.
// Empty when it can be handed to the engine; a missing file is the caller's to report.
QString motivo_de_nao_abrir(const QString& arquivo);

// Chooses (making it if needed) the lock folder for an existing database file.
PastaDeTrava escolhe_pasta_de_trava(const QString& arquivo);

// The folder this user's processes use for the file, without making anything; empty when there is none
// (tests remove the folders their files had).
QString pasta_lock_firebird(const QString& arquivo);

// The users (other than this process's) whose processes hold the file open through the embedded engine
// or a server on this machine, by name.
QStringList usuarios_com_o_arquivo_aberto(const QString& arquivo);

// True once the process pid holds the file open (the engine locks the database file while attached).
bool processo_tem_o_arquivo_aberto(long long pid, const QString& arquivo);
