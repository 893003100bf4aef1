/*
 * Converts between an owner's values and the JSON configuration text. Reading takes two steps:
 * LeArquivoConfiguracao checks the form without needing a catalogue, then CamposDe matches the
 * fields to catalogue positions. Inside the first step a fault is thrown as ArquivoRecusado and
 * becomes a Resultado at the top, so callers see no exception for a bad file. Writing goes through
 * OrigemDe and TextoDoArquivo, which builds the text by hand in catalogue order. Both directions
 * share the format name and version, so a change to either constant affects reading and writing
 * together.
 */
#include "ArquivoDeConfiguracao.h"

#include "JsonEstrito.h"
#include "TextoJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace nucleo {

namespace {

const QString NomeFormato = "tarvik-configuracao";
constexpr int VersaoFormato = 1;

// Gives the parser's error code a Portuguese wording for the message in Le; codes without a case
// of their own get the general one.
QString DescricaoDoErro(QJsonParseError::ParseError e) {
    switch (e) {
    case QJsonParseError::UnterminatedObject: return QString::fromUtf8("objeto sem fim (falta \"}\")");
    case QJsonParseError::MissingNameSeparator: return QString::fromUtf8("falta \":\" depois de uma chave");
    case QJsonParseError::UnterminatedArray: return QString::fromUtf8("lista sem fim (falta \"]\")");
    case QJsonParseError::MissingValueSeparator: return QString::fromUtf8("falta \",\" entre dois valores");
    case QJsonParseError::IllegalValue: return QString::fromUtf8("valor inválido");
    case QJsonParseError::TerminationByNumber: return QString::fromUtf8("o texto acaba num número");
    case QJsonParseError::IllegalNumber: return QString::fromUtf8("número inválido");
    case QJsonParseError::IllegalEscapeSequence: return QString::fromUtf8("sequência de escape inválida");
    case QJsonParseError::IllegalUTF8String: return QString::fromUtf8("texto que não é UTF-8");
    case QJsonParseError::UnterminatedString: return QString::fromUtf8("texto sem aspas de fechamento");
    case QJsonParseError::MissingObject: return QString::fromUtf8("falta um objeto onde um era esperado");
    case QJsonParseError::DeepNesting: return QString::fromUtf8("aninhamento profundo demais");
    case QJsonParseError::DocumentTooLarge: return QString::fromUtf8("documento grande demais");
    case QJsonParseError::GarbageAtEnd: return QString::fromUtf8("há texto depois do objeto principal");
    default: return QString::fromUtf8("erro de sintaxe");
    }
}

// Where a byte offset falls, as "linha L, coluna C" (columns in bytes).
QString Posicao(const QByteArray &bytes, qsizetype deslocamento) {
    const QByteArray antes = bytes.left(deslocamento);
    const qsizetype linha = antes.count('\n') + 1;
    // For the bytes "{\n  x" and offset 4, one line break comes before, so the line is 2 and the
    // column 4 - 2 + 1 = 3. On the first line lastIndexOf gives -1 and the column is the offset
    // plus 1.
    const qsizetype coluna = deslocamento - (antes.lastIndexOf('\n') + 1) + 1;
    return QString::fromUtf8("linha %1, coluna %2").arg(linha).arg(coluna);
}

// The first fault found, thrown from deep in the reading and caught at its top.
struct ArquivoRecusado {
    QString mensagem;
};

// Holds only the name used in messages. Its reading methods either return a checked value or throw
// through Falha, so they can be chained without testing results in between.
class Leitor {
  public:
    explicit Leitor(const QString &nome) : caminho(nome) {}

    // Being noreturn, it lets the code after a failed check rely on that check. The motive goes in
    // without a final period, which is added here.
    [[noreturn]] void Falha(const QString &motivo) const {
        throw ArquivoRecusado{QString::fromUtf8("Arquivo %1: %2.").arg(caminho, motivo)};
    }

    // Only the keys a reader of this version knows: a typo must not pass silently.
    void SoConhecidas(const QJsonObject &o, const QStringList &conhecidas, const QString &onde) const {
        for (const QString &chave : o.keys())
            if (!conhecidas.contains(chave))
                Falha(QString::fromUtf8("chave desconhecida \"%1\" em %2 (as conhecidas são: %3)")
                          .arg(chave, onde, conhecidas.join(", ")));
    }

    int32_t Inteiro(const QJsonValue &v, const QString &onde) const {
        const double d = v.toDouble();
        if (!v.isDouble() || std::floor(d) != d || d < INT32_MIN || d > INT32_MAX)
            Falha(QString::fromUtf8("%1 deve ser um número inteiro").arg(onde));
        return static_cast<int32_t>(d);
    }

    std::optional<int32_t> InteiroOuNulo(const QJsonObject &o, const QString &chave,
                                         const QString &onde) const {
        // A missing key and an explicit null mean the same; a value of the wrong type is still
        // refused.
        if (!o.contains(chave) || o.value(chave).isNull()) return std::nullopt;
        return Inteiro(o.value(chave), onde + "." + chave);
    }

    QString Texto(const QJsonValue &v, const QString &onde) const {
        if (!v.isString()) Falha(QString::fromUtf8("%1 deve ser um texto entre aspas").arg(onde));
        return v.toString();
    }

    QString TextoOuNulo(const QJsonObject &o, const QString &chave, const QString &onde) const {
        if (!o.contains(chave) || o.value(chave).isNull()) return {};
        return Texto(o.value(chave), onde + "." + chave);
    }

    // Every key in the origin is optional, but a key that is present must have the right type. An
    // empty tipo passes as unknown, and any other text must be one of the two kinds.
    Origem LeOrigem(const QJsonValue &v) const {
        if (!v.isObject()) Falha(QString::fromUtf8("\"origem\" deve ser um objeto"));
        const QJsonObject o = v.toObject();
        SoConhecidas(o, {"tipo", "numero", "nome", "rastreador", "firmware", "exportado_em"}, "origem");
        Origem origem;
        origem.tipo = TextoOuNulo(o, "tipo", "origem");
        if (!origem.tipo.isEmpty() && origem.tipo != "veiculo" && origem.tipo != "perfil")
            Falha(QString::fromUtf8("origem.tipo deve ser \"veiculo\" ou \"perfil\""));
        origem.numero = InteiroOuNulo(o, "numero", "origem");
        origem.nome = TextoOuNulo(o, "nome", "origem");
        origem.rastreador = InteiroOuNulo(o, "rastreador", "origem");
        origem.firmware = TextoOuNulo(o, "firmware", "origem");
        origem.exportadoEm = TextoOuNulo(o, "exportado_em", "origem");
        return origem;
    }

    CampoDoArquivo LeCampo(const QJsonValue &v, qsizetype i) const {
        // The index counts from 0, so a fault in the second field is told as campos[1].
        const QString onde = QString("campos[%1]").arg(i);
        if (!v.isObject()) Falha(QString::fromUtf8("%1 deve ser um objeto").arg(onde));
        const QJsonObject o = v.toObject();
        SoConhecidas(o, {"secao", "token", "legenda", "valor"}, onde);
        // Presence is tested first so that a missing key is reported as missing and not as a wrong
        // type. The legend may be absent or null. A null valor is refused, because an empty value
        // is written as "".
        for (const char *chave : {"secao", "token", "valor"})
            if (!o.contains(chave)) Falha(QString::fromUtf8("falta \"%1\" em %2").arg(chave, onde));
        return {Inteiro(o.value("secao"), onde + ".secao"), Inteiro(o.value("token"), onde + ".token"),
                TextoOuNulo(o, "legenda", onde), Texto(o.value("valor"), onde + ".valor")};
    }

    // The checks go from the outside in: encoding mark, emptiness, syntax, repeated keys, known
    // keys, format, version, then contents. Each one relies on those before it, and the first
    // fault ends the reading.
    ArquivoConfiguracao Le(QByteArray bytes) const {
        // Positions in later messages count from the byte after this mark.
        if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3); // as some Windows editors save UTF-8
        if (bytes.trimmed().isEmpty()) Falha(QString::fromUtf8("está vazio"));
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(bytes, &erro);
        if (erro.error != QJsonParseError::NoError)
            Falha(QString::fromUtf8("não é um JSON válido: %1 (%2)")
                      .arg(DescricaoDoErro(erro.error), Posicao(bytes, erro.offset)));
        if (!doc.isObject()) Falha(QString::fromUtf8("deve conter um objeto JSON"));
        // Works on the bytes because doc no longer shows a repeated key. It must come after the
        // syntax check, since ChaveRepetida walks the text assuming valid JSON.
        if (const auto repetida = ChaveRepetida(bytes))
            Falha(QString::fromUtf8("a chave \"%1\" aparece duas vezes no mesmo objeto (%2)")
                      .arg(repetida->first, Posicao(bytes, repetida->second)));
        const QJsonObject raiz = doc.object();
        SoConhecidas(raiz, {"formato", "versao", "origem", "campos"},
                     QString::fromUtf8("o objeto principal"));
        // An absent key yields an undefined value, which differs from the expected one, so missing
        // and wrong are refused alike. The same holds for the version below, where the text "1"
        // does not equal the number 1.
        if (raiz.value("formato") != QJsonValue(NomeFormato))
            Falha(QString::fromUtf8("\"formato\" deve ser \"%1\"").arg(NomeFormato));
        if (raiz.value("versao") != QJsonValue(VersaoFormato))
            Falha(QString::fromUtf8("\"versao\" deve ser %1 (esta versão do programa só lê a %1)")
                      .arg(VersaoFormato));
        ArquivoConfiguracao arquivo;
        arquivo.caminho = caminho;
        if (raiz.contains("origem")) arquivo.origem = LeOrigem(raiz.value("origem"));
        // Covers both a missing key and one that is not a list. An empty list is accepted.
        if (!raiz.value("campos").isArray()) Falha(QString::fromUtf8("falta a lista \"campos\""));
        const QJsonArray campos = raiz.value("campos").toArray();
        for (qsizetype i = 0; i < campos.size(); ++i)
            arquivo.campos.push_back(LeCampo(campos.at(i), i));
        return arquivo;
    }

  private:
    QString caminho;
};

QString NumeroOuNulo(std::optional<int32_t> n) { return n ? QString::number(*n) : QString("null"); }

// Members keep the order given, which a QJsonObject would not do, as it sorts its keys. Keys are
// escaped here, but each value must already be JSON text: the pair token and 7 gives {"token": 7}.
QString ObjetoJson(const std::vector<std::pair<QString, QString>> &membros) {
    QStringList partes;
    for (const auto &[chave, valor] : membros)
        partes << Json(chave) + ": " + valor;
    return "{" + partes.join(", ") + "}";
}

} // namespace

Resultado LeArquivoConfiguracao(const QString &caminho, QByteArray bytes, ArquivoConfiguracao &arquivo) {
    try {
        // The assignment happens only after the whole reading succeeds, so on a refusal the
        // caller's arquivo keeps its former content.
        arquivo = Leitor(caminho).Le(std::move(bytes));
        return {};
    } catch (const ArquivoRecusado &r) {
        return Falhou(Falha::Entrada, r.mensagem);
    }
}

// Goes through all fields before judging, so that one message names every unknown or repeated
// field. On failure campos may already hold the fields that did match, so use it only after
// success.
Resultado CamposDe(const ArquivoConfiguracao &arquivo, const Catalogo &catalogo, CamposDoArquivo &campos) {
    campos.clear();
    QStringList desconhecidos, repetidos;
    for (const CampoDoArquivo &c : arquivo.campos) {
        const QString nome = QString::fromUtf8("seção %1 token %2").arg(c.secao).arg(c.token);
        const std::optional<size_t> p = PosicaoDe(catalogo, c.secao, c.token);
        if (!p)
            desconhecidos << nome;
        else if (!campos.emplace(*p, c.valor).second)
            repetidos << nome;
    }
    // Unknown fields are reported first; repeated ones are then named only once no unknown field
    // is left.
    if (!desconhecidos.isEmpty())
        return Falhou(Falha::Entrada,
                      QString::fromUtf8("Arquivo %1: campos que o catálogo não tem: %2. Nada foi alterado.")
                          .arg(arquivo.caminho, desconhecidos.join(", ")));
    if (!repetidos.isEmpty())
        return Falhou(Falha::Entrada,
                      QString::fromUtf8("Arquivo %1: campos repetidos: %2. Nada foi alterado.")
                          .arg(arquivo.caminho, repetidos.join(", ")));
    return {};
}

// At least one of veiculo and perfil must be set, because without a profile the vehicle is
// dereferenced unchecked. If both are set, the type and name come from the profile. With a profile
// alone, rastreador and firmware stay empty.
Origem OrigemDe(const std::optional<Veiculo> &veiculo, const std::optional<Perfil> &perfil, int32_t numero,
                const QString &exportadoEm) {
    Origem origem;
    origem.tipo = perfil ? "perfil" : "veiculo";
    origem.numero = numero;
    origem.nome = perfil ? perfil->nome : veiculo->nome;
    if (veiculo) {
        origem.rastreador = veiculo->modelo;
        origem.firmware = veiculo->versao;
    }
    origem.exportadoEm = exportadoEm;
    return origem;
}

// Writes one field per line. A profile's firmware goes out as null, which TextoOuNulo reads back
// as an empty text.
QString TextoDoArquivo(const Origem &origem, const Catalogo &catalogo, const Valores &valores) {
    const QString cabecalho =
        ObjetoJson({{"tipo", Json(origem.tipo)},
                    {"numero", NumeroOuNulo(origem.numero)},
                    {"nome", Json(origem.nome)},
                    {"rastreador", NumeroOuNulo(origem.rastreador)},
                    {"firmware", origem.tipo == "perfil" ? "null" : Json(origem.firmware)},
                    {"exportado_em", Json(origem.exportadoEm)}});
    QStringList linhas;
    // Values are matched to the catalogue by position. If valores is shorter, the remaining fields
    // are still written, with an empty valor, since LeCampo requires that key.
    for (size_t i = 0; i < catalogo.size(); ++i)
        linhas << "    " + ObjetoJson({{"secao", QString::number(catalogo[i].secao)},
                                       {"token", QString::number(catalogo[i].token)},
                                       {"legenda", Json(catalogo[i].descricao)},
                                       {"valor", Json(i < valores.size() ? valores[i] : QString())}});
    return "{\n  \"formato\": " + Json(NomeFormato) + ",\n  \"versao\": " + QString::number(VersaoFormato) +
           ",\n  \"origem\": " + cabecalho + ",\n  \"campos\": [\n" + linhas.join(",\n") + "\n  ]\n}\n";
}

} // namespace nucleo
