// Stored passwords: a salted hash per call that checks back, and nothing but a real hash ever matches.
#include "nucleo/senha.h"
#include <QtTest>

class TesteSenha : public QObject {
    Q_OBJECT
private slots:
    void hash_salgado_confere_data();
    void hash_salgado_confere();
    void valores_que_nunca_conferem_data();
    void valores_que_nunca_conferem();
};

void TesteSenha::hash_salgado_confere_data()
{
    QTest::addColumn<QString>("senha");
    QTest::newRow("comum") << "abc123";
    QTest::newRow("acentos") << QString::fromUtf8("ção-Ñ ü");
    QTest::newRow("vazia") << "";
    QTest::newRow("com =") << "a=b=c";
}

void TesteSenha::hash_salgado_confere()
{
    QFETCH(QString, senha);
    // Two hashes of one password must differ by salt, yet each must verify.
    const QString h1 = gera_hash_senha(senha);
    const QString h2 = gera_hash_senha(senha);
    QVERIFY(h1.startsWith("$argon2id$"));
    QVERIFY(h1 != h2);                       // a new salt every time
    // The hash must not hold the password as text. Passwords under three characters are exempt,
    // since such short text can appear in an encoded hash by chance.
    QVERIFY(!h1.contains(senha) || senha.isEmpty() || senha.size() < 3);
    QVERIFY(confere_senha(senha, h1));
    QVERIFY(confere_senha(senha, h2));
    // One extra character must already fail.
    QVERIFY(!confere_senha(senha + "x", h1));
}

void TesteSenha::valores_que_nunca_conferem_data()
{
    QTest::addColumn<QString>("digitada");
    QTest::addColumn<QString>("armazenado");
    // Empty, plain-text, cut-to-30 and 200-character-padded stored values must all be rejected,
    // even when the typed text equals the stored one.
    QTest::newRow("armazenado vazio") << "" << "";
    QTest::newRow("texto claro igual") << "abc" << "abc";
    QTest::newRow("hash truncado") << "abc" << gera_hash_senha("abc").left(30);
    QTest::newRow("longo demais") << "abc" << (gera_hash_senha("abc") + QString(200, 'x'));
}

void TesteSenha::valores_que_nunca_conferem()
{
    QFETCH(QString, digitada);
    QFETCH(QString, armazenado);
    QVERIFY(!confere_senha(digitada, armazenado));
}

QTEST_GUILESS_MAIN(TesteSenha)
#include "test_senha.moc"
