/*
 * Hashes and checks user passwords with libsodium's password-hash string API. Both functions first
 * make sure the library is initialised, hand it the password as UTF-8 bytes, and wipe those bytes
 * before returning. The hash string goes out as Latin-1 text, and confere_senha turns it back into
 * bytes the same way.
 */
#include "nucleo/senha.h"
#include <sodium.h>
#include <QByteArray>

namespace {

bool prepara_sodium()
{
    // sodium_init runs once per process, when this function is first called, and every later call
    // reuses the stored result.
    static const bool pronto = sodium_init() >= 0;
    return pronto;
}

} // namespace

QString gera_hash_senha(const QString& texto)
{
    if (!prepara_sodium())
        return {};
    QByteArray claro = texto.toUtf8();
    // crypto_pwhash_str writes a NUL-terminated string into this buffer, so fromLatin1 below reads
    // up to that NUL.
    char saida[crypto_pwhash_STRBYTES];
    const int r = crypto_pwhash_str(saida, claro.constData(), static_cast<unsigned long long>(claro.size()),
                                    crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // The UTF-8 copy of the password is wiped whether hashing succeeded or not.
    sodium_memzero(claro.data(), static_cast<size_t>(claro.size()));
    if (r != 0)
        return {};
    return QString::fromLatin1(saida);
}

bool confere_senha(const QString& texto, const QString& armazenado)
{
    if (!prepara_sodium())
        return false;
    const QByteArray hash = armazenado.toLatin1();
    // crypto_pwhash_str_verify reads a NUL-terminated string of at most STRBYTES bytes.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES || hash.contains('\0'))
        return false;
    QByteArray claro = texto.toUtf8();
    const int r = crypto_pwhash_str_verify(hash.constData(), claro.constData(),
                                           static_cast<unsigned long long>(claro.size()));
    sodium_memzero(claro.data(), static_cast<size_t>(claro.size()));
    return r == 0;
}
