// conexao: which database the settings open, and whether it is the demo.
#include "Conexao.h"
#include "Status.h"
#include "Subcomando.h"
#include "nucleo/ajustes/Configuracao.h"
#include "nucleo/banco/BancoDemo.h"
#include "nucleo/banco/FonteDeDados.h"

namespace cli {

namespace {

// Keys that say where a database is; never a login or a password.
const QStringList ChavesDoLugar = {"Driver", "Servername", "Server", "Port", "Database"};

// key=value pairs of a connection text, or of a data source's definition.
QString Lugar(const std::function<QString(const QString &)> &valor) {
    QString s;
    for (const QString &chave : ChavesDoLugar)
        if (const QString v = valor(chave); !v.isEmpty()) s += "  " + chave + ": " + v + "\n";
    return s;
}

QString ValorDoTexto(const QString &texto, const QString &chave) {
    for (const QString &par : texto.split(';')) {
        const qsizetype igual = par.indexOf('=');
        if (igual >= 0 && par.left(igual).trimmed().compare(chave, Qt::CaseInsensitive) == 0)
            return par.mid(igual + 1).trimmed();
    }
    return {};
}

// The data source and where its database is, or the keys of a text without one.
void MostraLugar(const QString &texto, Terminal &t) {
    const QString fonte = ValorDoTexto(texto, "DSN");
    if (fonte.isEmpty()) {
        t.saida << QString::fromUtf8("Sem fonte de dados; o texto de conexão aponta:\n")
                << Lugar([&](const QString &c) { return ValorDoTexto(texto, c); });
        return;
    }
    const ProcuraFonte procura = ProcuraFonteDeDados(fonte);
    t.saida << "Fonte de dados: " << fonte << "\n"
            << Lugar([&](const QString &c) { return procura.fonte.Atributo(c); });
}

int MostraConexao(const QCommandLineParser &, Terminal &t) {
    const QString texto = TextoDoBanco(LeConfiguracao().TextoConexao);
    if (!texto.isEmpty()) MostraLugar(texto, t); // else Conexao says that nothing is configured
    if (UsaFonteDemo(texto))
        t.saida << QString::fromUtf8(
            "Banco de demonstração: sim (nenhuma fonte de dados dbCentral configurada)\n");
    t.saida.flush();
    Conexao conexao; // status 3 when it cannot be opened
    t.saida << "SGBD: " << QString::fromStdString(conexao.Sessao().bd.NomeSgbd()) << "\n";
    return Feito;
}

} // namespace

std::vector<Subcomando> Informacoes() {
    return {
        {"conexao",
         QString::fromUtf8("Mostra qual banco de dados as configurações abrem"),
         "",
         QString::fromUtf8("Mostra a fonte de dados (ou o driver) e onde fica o banco que TARVIK_CONEXAO,\n"
                           "~/.config/Tarvik/Tarvik.ini ou o arquivo de padrões apontam, diz quando é o\n"
                           "banco de demonstração (usado só quando não há fonte de dados dbCentral),\n"
                           "conecta e mostra o SGBD. Nunca mostra usuário ou senha."),
         0,
         0,
         {},
         MostraConexao}};
}

} // namespace cli
