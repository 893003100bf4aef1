// Reading, as tarvik-cli's veiculos, perfis and mostrar: the vehicles
// (searched and paged), one vehicle or profile with every field, the profiles.
#include "Alvos.h"
#include "Respostas.h"
#include "Servidor.h"
#include "nucleo/arquivos/PadraoDeNome.h"
#include "texto/InteiroTexto.h"

namespace servidor {

namespace {

// Answers read requests in JSON: vehicles filtered and paged, one vehicle or profile with its
// fields, and the profile list. For the vehicle list, LeBusca turns the query into a Busca, the
// core loads the whole list, and Aceita is asked about each vehicle while the page is cut in
// memory. One vehicle and one profile share Mostra, told apart by the status letter. Bad
// parameters end the request in EntradaInvalida, and the code after those calls relies on it not
// returning.
constexpr int32_t TamanhoPadrao = 50, TamanhoMaximo = 500;

QString Parametro(const httplib::Request &req, const char *nome) {
    return QString::fromStdString(req.get_param_value(nome));
}

// Case and accents aside, so that "onibus" finds "Ônibus".
QString Dobrado(const QString &s) {
    // Decomposing must come first: it splits "Ô" into "O" and a combining mark, which the next
    // step can then drop. A precomposed letter would keep its accent.
    QString d = s.normalized(QString::NormalizationForm_D);
    d.removeIf([](QChar c) { return c.category() == QChar::Mark_NonSpacing; });
    return d.toCaseFolded();
}

struct Busca {
    std::optional<int32_t> numero, modelo;
    std::optional<QRegularExpression> nome;
    std::optional<QString> firmware;
    std::optional<QString> texto; // folded: part of the number, name, model or firmware

    // A filter that is not set lets every vehicle through, and those set must all hold. Firmware
    // is compared as whole text, so "2.1" does not find "2.10".
    bool Aceita(const nucleo::Veiculo &v) const {
        return (!numero || v.numero == *numero) && (!modelo || v.modelo == *modelo) &&
               (!firmware || v.versao == *firmware) && (!nome || nome->match(v.nome).hasMatch()) &&
               (!texto || TemOTexto(v));
    }

    // Reads texto without a check, so it may be called only when texto is set, as Aceita does.
    // Numbers match by part too: "31" finds 1310.
    bool TemOTexto(const nucleo::Veiculo &v) const {
        return QString::number(v.numero).contains(*texto) || QString::number(v.modelo).contains(*texto) ||
               Dobrado(v.nome).contains(*texto) || Dobrado(v.versao).contains(*texto);
    }
};

Busca LeBusca(const httplib::Request &req) {
    Busca b{InteiroDaConsulta(req, "numero"), InteiroDaConsulta(req, "modelo"), {}, {}, {}};
    if (req.has_param("nome")) {
        b.nome = nucleo::PadraoDeNome(Parametro(req, "nome"));
        if (!b.nome)
            EntradaInvalida(QString::fromUtf8("nome: \"%1\" não é um padrão (um [ sem o seu ]?).")
                                .arg(Parametro(req, "nome")));
    }
    // Given but empty, this still filters: only vehicles with an empty version pass. An empty
    // texto sets no filter.
    if (req.has_param("firmware")) b.firmware = Parametro(req, "firmware");
    // The page's search box: one text for any of them.
    if (req.has_param("texto")) {
        const QString texto = Dobrado(Parametro(req, "texto").trimmed());
        if (!texto.isEmpty()) b.texto = texto;
    }
    return b;
}

QJsonObject VeiculoJson(const nucleo::Veiculo &v) {
    QJsonObject o{{"numero", v.numero},
                  {"nome", v.nome},
                  {"rastreador", v.modelo},
                  {"versao", v.versao},
                  {"editavel", v.editavel}};
    if (!v.editavel) o["motivo"] = v.motivo;
    return o;
}

void Veiculos(Pedido &p) {
    const Busca busca = LeBusca(p.req);
    const int32_t pagina = InteiroDaConsulta(p.req, "pagina").value_or(1);
    const int32_t tamanho = InteiroDaConsulta(p.req, "tamanho").value_or(TamanhoPadrao);
    if (pagina < 1) EntradaInvalida(QString::fromUtf8("pagina começa em 1."));
    if (tamanho < 1 || tamanho > TamanhoMaximo)
        EntradaInvalida(QString::fromUtf8("tamanho vai de 1 a %1.").arg(TamanhoMaximo));
    std::vector<nucleo::Veiculo> todos;
    Exige(nucleo::ListaVeiculos(p.nucleo, todos));
    QJsonArray itens;
    int64_t total = 0;
    // Widened before multiplying, since a high page number times 500 would overflow 32 bits. Page
    // 3 of size 50 starts at 100 and takes matches 100 to 149.
    const int64_t primeiro = int64_t(pagina - 1) * tamanho;
    for (const nucleo::Veiculo &v : todos) {
        if (!busca.Aceita(v)) continue;
        if (total >= primeiro && total < primeiro + tamanho) itens.append(VeiculoJson(v));
        // Counts matches outside the page too, so a page past the end comes back empty but with
        // the real total.
        ++total;
    }
    Responde(p.res, 200,
             {{"veiculos", itens},
              {"total", static_cast<qint64>(total)},
              {"pagina", pagina},
              {"tamanho", tamanho}});
}

int32_t NumeroDoCaminho(const httplib::Request &req) {
    const QString texto = QString::fromStdString(req.matches[1]);
    const std::optional<int32_t> n = TextoParaInteiro(texto);
    if (!n) EntradaInvalida(QString::fromUtf8("\"%1\" não é um número.").arg(texto));
    return *n;
}

// ?sentido=> or < steps to the next or previous number, as the window's arrows do.
QString Sentido(const httplib::Request &req) {
    const QString s = req.has_param("sentido") ? Parametro(req, "sentido") : "=";
    if (s != "=" && s != ">" && s != "<") EntradaInvalida(QString::fromUtf8("sentido é =, > ou <."));
    return s;
}

void Mostra(Pedido &p, char status) {
    // With > or < the owner loaded may not be the one in the path, so the answer names it in
    // "alvo".
    const Dono dono = CarregaDono(p.nucleo, {status, NumeroDoCaminho(p.req)}, Sentido(p.req));
    Responde(p.res, 200, {{"alvo", CabecalhoJson(dono)}, {"campos", CamposJson(p.nucleo.catalogo, dono, p.sessao.Autoria().direitos)}});
}

void Perfis(Pedido &p) {
    std::vector<nucleo::Perfil> perfis;
    Exige(nucleo::ListaPerfis(p.nucleo, perfis));
    QJsonArray itens;
    for (const nucleo::Perfil &perfil : perfis)
        itens.append(QJsonObject{{"numero", perfil.numero}, {"nome", perfil.nome}});
    Responde(p.res, 200, {{"perfis", itens}});
}

} // namespace

void RotasDeConsulta(Servidor &s) {
    s.Le("/api/v1/veiculos", Veiculos);
    s.Le(R"(/api/v1/veiculos/(-?\d+))", [](Pedido &p) { Mostra(p, 'P'); });
    s.Le("/api/v1/perfis", Perfis);
    s.Le(R"(/api/v1/perfis/(-?\d+))", [](Pedido &p) { Mostra(p, 'F'); });
}

} // namespace servidor
