#include "BancoDemo.h"

#include "FonteDeDados.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace {

const QString DbCentral = QStringLiteral("dbCentral");
// The mark that scripts/demo-db.sh writes in the data sources it registers.
const QString DescricaoDemo = QString::fromUtf8("Tarvik - banco de demonstração (SQLite)");

// The value of the DSN key, keys and names without case as the driver manager reads them.
QString FonteDo(const QString &textoConexao) {
    for (const QString &par : textoConexao.split(';')) {
        const qsizetype igual = par.indexOf('=');
        if (igual >= 0 && par.left(igual).trimmed().compare("DSN", Qt::CaseInsensitive) == 0)
            return par.mid(igual + 1).trimmed();
    }
    return {};
}

void Diz(const QString &texto) { fprintf(stderr, "%s\n", texto.toLocal8Bit().constData()); }

bool EhDemoAntiga(const FonteDeDados &f) { return f.Atributo("Description") == DescricaoDemo; }

bool DemoPronta() {
    const ProcuraFonte demo = ProcuraFonteDeDados(FonteDemo);
    return demo.registro == Registro::Existe && QFileInfo(demo.fonte.Atributo("Database")).isFile();
}

// Where the script makes the database: the same rule as its own.
QString BancoEsperado() {
    const QString xdg = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    const QString home = QString::fromLocal8Bit(qgetenv("HOME"));
    if (xdg.isEmpty() && home.isEmpty()) return {};
    return (xdg.isEmpty() ? home + "/.local/share" : xdg) + "/tarvik/dbCentral.db";
}

enum class Script { NaoInstalado, Feito, FalhouCalado, FalhouEDisse };

// In the source tree ./scripts/run.sh has already run it.
Script RodaScript() {
    const QString script = QCoreApplication::applicationDirPath() + "/../share/tarvik/scripts/demo-db.sh";
    if (!QFileInfo(script).isExecutable()) return Script::NaoInstalado;
    QProcess processo;
    processo.setProcessChannelMode(QProcess::MergedChannels);
    processo.start(script, {});
    const bool terminou = processo.waitForFinished(120000);
    const QByteArray dito = processo.readAll();
    if (!dito.isEmpty()) fputs(dito.constData(), stderr);
    if (terminou && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0)
        return Script::Feito;
    return dito.isEmpty() ? Script::FalhouCalado : Script::FalhouEDisse;
}

void PreparaDemo() {
    if (DemoPronta()) return;
    // The script says what it could not do; a database that is there is never said to be missing.
    if (RodaScript() != Script::FalhouCalado || QFileInfo(BancoEsperado()).isFile()) return;
    Diz(QString::fromUtf8("O banco de demonstração não pôde ser criado (%1); configure o banco de dados em "
                          "TARVIK_CONEXAO ou na fonte de dados dbCentral.")
            .arg(BancoEsperado()));
}

} // namespace

bool UsaDbCentral(const QString &textoConexao) {
    return FonteDo(textoConexao).compare(DbCentral, Qt::CaseInsensitive) == 0;
}

bool UsaFonteDemo(const QString &textoConexao) {
    return FonteDo(textoConexao).compare(FonteDemo, Qt::CaseInsensitive) == 0;
}

QString TrocaFonte(const QString &textoConexao, const QString &fonte) {
    QStringList pares = textoConexao.split(';');
    for (QString &par : pares) {
        const qsizetype igual = par.indexOf('=');
        if (igual >= 0 && par.left(igual).trimmed().compare("DSN", Qt::CaseInsensitive) == 0)
            par = par.left(igual + 1) + fonte;
    }
    return pares.join(';');
}

QString TextoDoBanco(const QString &textoConexao) {
    QString texto = textoConexao;
    if (UsaDbCentral(texto)) {
        ProcuraFonte central = ProcuraFonteDeDados(DbCentral);
        if (central.registro == Registro::Existe && EhDemoAntiga(central.fonte)) {
            RodaScript(); // renames it, and a system "dbCentral" behind it comes to light
            central = ProcuraFonteDeDados(DbCentral);
        }
        // An unanswered question leaves the text as configured.
        if (central.registro != Registro::NaoExiste) return texto;
        texto = TrocaFonte(texto, FonteDemo);
    }
    if (UsaFonteDemo(texto)) PreparaDemo();
    return texto;
}

QString AvisoBancoDemo() {
    return QString::fromUtf8(
               "Banco de demonstração (fonte de dados %1): nenhuma fonte de dados dbCentral configurada.")
        .arg(FonteDemo);
}
