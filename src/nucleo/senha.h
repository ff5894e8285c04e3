// Passwords of the system's users: stored only as a salted Argon2id string, checked against it.
#pragma once
#include <QString>

// Salted Argon2id hash of the typed password in the self-describing string form ("$argon2id$...").
// Each call draws a new salt, so two hashes of one password differ. Returns "" if hashing failed.
QString gera_hash_senha(const QString& texto);

// True when the typed password matches the stored hash string. A stored value that is not a valid hash
// string (empty, clear text, damaged) never matches.
bool confere_senha(const QString& texto, const QString& armazenado);
