#include "contagem_aparte.h"
#include "banco.h"
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QMetaObject>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <ibase.h>

struct ContagemAparte::Estado {
    std::mutex m;
    isc_db_handle db = 0;     // while the count's connection is open
    bool largada = false;     // dropped: cancelled on the database, never answered
    std::function<void(qint64)> pronto;  // these called on the application's thread only
    std::function<void(QVector<QVariantList>, bool)> primeiras;
    std::function<void()> falhou;
};

namespace {
std::mutex registro;
std::condition_variable terminou;
int rodando = 0;
bool rotina_final = false;
std::function<void()> observador;
std::vector<std::weak_ptr<ContagemAparte::Estado>> estados;  // of the counts running, to cancel them all

// Cancels the statement running on the count's connection, if one is (the engine fails it at once).
void cancela(ContagemAparte::Estado& e)
{
    const std::lock_guard trava(e.m);
    e.largada = true;
    if (e.db) {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &e.db, fb_cancel_raise);
    }
}

QByteArray parametros_da_conexao(const DadosConexao& d)
{
    QByteArray dpb(1, char(isc_dpb_version1));
    const auto texto = [&](char item, const QByteArray& valor) {
        dpb.append(item).append(char(valor.size())).append(valor);
    };
    texto(isc_dpb_user_name, d.usuario.toUtf8());
    if (!d.senha.isEmpty())
        texto(isc_dpb_password, d.senha.toUtf8());
    texto(isc_dpb_lc_ctype, "UTF8");
    // A count reads each page once: the pages it keeps in memory would save nothing.
    const ISC_LONG paginas = 64;
    dpb.append(char(isc_dpb_num_buffers)).append(char(4)).append(reinterpret_cast<const char*>(&paginas), 4);
    return dpb;
}

// Binds every value as text (the engine converts it to the parameter's type), a null as NULL.
struct Parametros {
    XSQLDA* d = nullptr;
    QVector<QByteArray> textos;
    QVector<short> nulos;
    ~Parametros() { std::free(d); }
    bool liga(isc_stmt_handle& stmt, const QVariantList& valores, ISC_STATUS* status)
    {
        const int n = int(valores.size());
        d = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max(n, 1))));
        d->version = SQLDA_VERSION1;
        d->sqln = short(std::max(n, 1));
        if (isc_dsql_describe_bind(status, &stmt, SQL_DIALECT_V6, d) || d->sqld != n)
            return false;
        textos.resize(n);
        nulos.resize(n);
        for (int i = 0; i < n; ++i) {
            const QVariant& v = valores[i];
            XSQLVAR& x = d->sqlvar[i];
            textos[i] = v.typeId() == QMetaType::QDate       ? v.toDate().toString(Qt::ISODate).toUtf8()
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString("yyyy-MM-dd hh:mm:ss").toUtf8()
                                                             : v.toString().toUtf8();
            nulos[i] = v.isNull() ? -1 : 0;
            x.sqltype = SQL_TEXT | 1;
            x.sqlscale = 0;
            if (v.typeId() != QMetaType::QString)
                x.sqlsubtype = 0;  // digits and dates: no character set to convert
            x.sqllen = short(textos[i].size());
            x.sqldata = textos[i].data();
            x.sqlind = &nulos[i];
        }
        return true;
    }
};

// Calls one of the count's answers on the application's thread, where its owner lives and drops it; a count
// dropped by then (checked there) answers nothing. The answer is called through a copy: its owner may drop
// the count inside it.
template <typename F>
void responde(const std::shared_ptr<ContagemAparte::Estado>& estado, F chama)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [estado, chama] {
            {
                const std::lock_guard trava(estado->m);
                if (estado->largada)
                    return;
            }
            chama(*estado);
        }, Qt::QueuedConnection);
}

// The count itself, on its own connection, after the first rows of sql_linhas when there is one (answered
// as soon as read); -1 when it failed, was cancelled or is not wanted (no rows left).
qint64 conta(const std::shared_ptr<ContagemAparte::Estado>& estado, const DadosConexao& dados,
             const QString& sql_linhas, int maximo, const QString& sql, const QVariantList& valores)
{
    ContagemAparte::Estado& e = *estado;
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray dpb = parametros_da_conexao(dados), fonte = dados.fonte.toUtf8();
    if (isc_attach_database(status, 0, fonte.constData(), &db, short(dpb.size()), dpb.constData()))
        return -1;
    bool largada;
    {
        const std::lock_guard trava(e.m);
        largada = e.largada;
        if (!largada)
            e.db = db;
    }
    qint64 n = -1;
    isc_tr_handle tr = 0;
    isc_stmt_handle stmt = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
    bool contar = !largada;
    if (contar && !isc_start_transaction(status, &tr, 1, &db, short(sizeof tpb), tpb)) {
        if (!sql_linhas.isEmpty()) {
            QVector<QVariantList> linhas;
            bool resta = false;
            QString erro;
            if (le_em_outra_conexao(db, tr, sql_linhas, valores, maximo, linhas, resta, erro))
                responde(estado, [linhas, resta](ContagemAparte::Estado& x) {
                    if (auto f = x.primeiras)
                        f(linhas, resta);
                });
            else  // a cancelled read fails too: dropped, it answers nothing
                responde(estado, [](ContagemAparte::Estado& x) {
                    if (auto f = x.falhou)
                        f();
                });
            contar = resta;
        }
    }
    if (contar && tr) {
        XSQLDA* saida = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(1)));
        saida->version = SQLDA_VERSION1;
        saida->sqln = 1;
        ISC_INT64 valor = 0;
        short nulo = 0;
        Parametros p;
        const QByteArray texto = sql.toUtf8();
        if (!isc_dsql_allocate_statement(status, &db, &stmt) &&
            !isc_dsql_prepare(status, &tr, &stmt, 0, texto.constData(), SQL_DIALECT_V6, saida) && saida->sqld == 1 &&
            p.liga(stmt, valores, status)) {
            XSQLVAR& x = saida->sqlvar[0];
            x.sqltype = SQL_INT64 | 1;
            x.sqlscale = 0;
            x.sqllen = sizeof valor;
            x.sqldata = reinterpret_cast<char*>(&valor);
            x.sqlind = &nulo;
            if (!isc_dsql_execute(status, &tr, &stmt, SQL_DIALECT_V6, p.d->sqld ? p.d : nullptr) &&
                isc_dsql_fetch(status, &stmt, SQL_DIALECT_V6, saida) == 0 && nulo == 0)
                n = valor;
        }
        std::free(saida);
        if (stmt)
            isc_dsql_free_statement(status, &stmt, DSQL_drop);
    }
    if (tr)
        isc_commit_transaction(status, &tr);
    {
        const std::lock_guard trava(e.m);
        e.db = 0;  // no cancel reaches a connection being closed
        largada = e.largada;
    }
    isc_detach_database(status, &db);
    return largada ? -1 : n;
}
}

ContagemAparte::ContagemAparte(const QString& sql, const QVariantList& valores, std::function<void(qint64)> pronto)
    : estado_(std::make_shared<Estado>())
{
    estado_->pronto = std::move(pronto);
    inicia({}, 0, sql, valores);
}

ContagemAparte::ContagemAparte(const QString& sql, int maximo, const QString& sql_contagem, const QVariantList& valores,
                               std::function<void(QVector<QVariantList>, bool)> primeiras, std::function<void()> falhou,
                               std::function<void(qint64)> pronto)
    : estado_(std::make_shared<Estado>())
{
    estado_->primeiras = std::move(primeiras);
    estado_->falhou = std::move(falhou);
    estado_->pronto = std::move(pronto);
    observa_leitura_aparte(sql);
    inicia(sql, maximo, sql_contagem, valores);
}

void ContagemAparte::inicia(const QString& sql_linhas, int maximo, const QString& sql, const QVariantList& valores)
{
    const DadosConexao dados = dados_da_conexao();
    std::function<void()> antes;
    {
        const std::lock_guard trava(registro);
        ++rodando;
        antes = observador;
        std::erase_if(estados, [](const auto& w) { return w.expired(); });
        estados.push_back(estado_);
        if (!rotina_final) {
            rotina_final = true;
            qAddPostRoutine(encerra_contagens);
        }
    }
    std::thread([e = estado_, dados, sql_linhas, maximo, sql, valores, antes]() mutable {
        {
            // Everything the thread holds goes before it says it has ended: the process may end then.
            const auto estado = std::move(e);
            const auto d = std::move(dados);
            const auto l = std::move(sql_linhas);
            const auto s = std::move(sql);
            const auto v = std::move(valores);
            if (const auto a = std::move(antes))
                a();
            const qint64 n = conta(estado, d, l, maximo, s, v);
            if (n >= 0)
                responde(estado, [n](Estado& x) {
                    if (auto f = x.pronto)
                        f(n);
                });
        }
        const std::lock_guard trava(registro);
        --rodando;
        terminou.notify_all();
    }).detach();
}

ContagemAparte::~ContagemAparte()
{
    cancela(*estado_);
    estado_->pronto = nullptr;
    estado_->primeiras = nullptr;
    estado_->falhou = nullptr;
}

int contagens_em_andamento()
{
    const std::lock_guard trava(registro);
    return rodando;
}

void encerra_contagens()
{
    std::unique_lock trava(registro);
    for (const auto& w : estados)
        if (auto e = w.lock())
            cancela(*e);
    estados.clear();
    terminou.wait(trava, [] { return rodando == 0; });
}

void define_observador_contagem(std::function<void()> o)
{
    const std::lock_guard trava(registro);
    observador = std::move(o);
}
