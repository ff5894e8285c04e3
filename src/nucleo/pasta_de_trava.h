// The folder of the embedded engine's lock files for a database file (FIREBIRD_LOCK).
//
// Every process that opens one file embedded must use the same folder: two folders on one file are two
// engines that do not see each other's row locks. The folder lives in the machine's shared memory
// (/dev/shm; beside the file, ".firebird-lock", where there is none): the lock files are mapped into
// memory, and on the database's own disk a full disk would end a process by a signal in the middle of a
// write.
//
// Its name comes from the file's device and inode ("velinor-firebird-<device>-<inode>"), with "-2" ...
// "-9" after it as further candidates, the same for every process and every user. Each folder holds a
// record ("arquivo") of the file it was made for: device, inode and birth time, and the path. So a folder
// left by a file that is gone (its inode given to a new file) is told from the new file's one: a stale
// folder of this user is made again, one of another user is passed over for the next candidate. The
// choice is made under a lock on the database file itself (an open-file-description lock on a byte far
// past its end, which the engine never touches), held until the engine has attached, so that two
// processes never choose apart; and a file that another user's programs have open right now (the engine
// holds a lock on it, seen in /proc/locks) is refused with a message, since that user's folder is not
// this user's to use.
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
