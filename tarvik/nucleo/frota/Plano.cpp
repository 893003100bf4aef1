/*
 * Works out what a fleet change would do to each vehicle and puts the result into words. Simula
 * cuts the selection into blocks; for each one Simulacao reads the stored values, decides every
 * vehicle by comparing them with the request, checks the values not met before, turns vehicles
 * with a failing value into refused ones and hands them on. The caches of texts and check results
 * live as long as the Simulacao object, so later blocks profit from earlier ones. Planeja collects
 * the same stream into a Plano, and the summary and detail functions only read what was decided.
 */
#include "Plano.h"

#include "nucleo/valores/ClasseValor.h"
#include "texto/Cp1252.h"

#include <QSet>
#include <set>

namespace nucleo {

namespace {

using Par = std::pair<size_t, QString>; // position, value as asked

// The text that will be stored: an integer in its canonical form.
QString Armazenado(const Entrada &e, const QString &texto) {
    if (texto.isEmpty()) return {};
    // A value that cannot be prepared stays as typed, so it still differs from the stored one and
    // reaches the checks that refuse it.
    const std::optional<std::string> valor = PreparaValor(e.secao, e.token, ParaBanco(texto));
    return valor ? DoBanco(*valor) : texto;
}

// Once any vehicle has a request of its own, the common fields are ignored, and a vehicle without
// an entry gets null: nothing is asked of it. The pointer leads into the request, which must
// outlive it.
const Campos *PedidosDe(const Pedido &pedido, int32_t numero) {
    if (pedido.porVeiculo.empty()) return &pedido.campos;
    auto it = pedido.porVeiculo.find(numero);
    return it == pedido.porVeiculo.end() ? nullptr : &it->second;
}

// The stored rules of one model over its distinct values, in as few calls
// as the values allow: a call holds at most one value per field, so each
// failure (which names a field, not a value) is its value's. A rule whose
// text is invalid ends ValidaRegras' check; the fields after it are asked
// again.
Resultado ChecaRegras(Sessao &s, int32_t modelo, const std::vector<Par> &pares,
                      std::map<Par, FalhaDeCampo> &falhas, size_t &checagens) {
    // Round k takes the k-th value of every field that has one. With three values for field A and
    // one for field B the calls are (A1, B1), (A2) and (A3): three instead of four, unless an
    // invalid rule forces a repeat.
    std::map<size_t, std::vector<QString>> porCampo;
    for (const Par &p : pares)
        porCampo[p.first].push_back(p.second);
    const QString textoModelo = QString::number(modelo);
    for (size_t rodada = 0;; ++rodada) {
        std::vector<Par> vez;
        for (const auto &[posicao, valores] : porCampo)
            if (rodada < valores.size()) vez.push_back({posicao, valores[rodada]});
        if (vez.empty()) return {};
        // Counted once per round, before the inner loop, so values asked again after an invalid
        // rule do not count twice.
        checagens += vez.size();
        while (!vez.empty()) {
            Resultado consulta;
            const std::vector<FalhaDeCampo> achadas =
                ValidaRegras(s, textoModelo, ValoresAChecar(vez.begin(), vez.end()), consulta);
            if (!consulta.Ok()) return consulta;
            std::optional<size_t> invalida;
            for (const FalhaDeCampo &f : achadas) {
                // At most one pair of this call has the position, so the failure lands on the very
                // value that caused it.
                for (const Par &p : vez)
                    if (p.first == f.posicao) falhas[p] = f;
                if (f.regraInvalida) invalida = f.posicao;
            }
            if (!invalida) break;
            // The pairs stand in position order because they come from a map. Dropping the invalid
            // field along with those before it shortens the list on each repeat, which is what
            // ends the loop.
            std::erase_if(vez, [&](const Par &p) { return p.first <= *invalida; });
        }
    }
}

// A field of a section that the login may not change: refused before any write.
FalhaDeCampo SemPermissaoNoCampo(size_t posicao, Campo campo) {
    FalhaDeCampo f{
        posicao, campo.secao, campo.token,
        QString::fromUtf8("sem permissão: este login não pode alterar a seção %1").arg(campo.secao)};
    f.semPermissao = true;
    return f;
}

// One dry run: what it has asked already (each distinct value once for the
// whole fleet) and the texts it has read (kept once each: a fleet's values
// repeat, and a plan kept for the apply holds them all).
class Simulacao {
  public:
    Simulacao(Sessao &sessao, const Pedido &pedidoDaSimulacao, size_t &checagensDeRegra)
        : s(sessao), pedido(pedidoDaSimulacao), checagens(checagensDeRegra) {
        for (size_t i = 0; i < s.catalogo.size(); ++i)
            indice.emplace(CampoDe(s.catalogo[i]), i);
    }

    // A few hundred vehicles: their values read in one statement, each
    // decided, the values new to this run checked, then each handed on.
    Resultado Bloco(std::vector<Veiculo>::const_iterator inicio, std::vector<Veiculo>::const_iterator fim,
                    const Decidido &decidido, const std::atomic<bool> *cancelar) {
        std::map<int32_t, Valores> lidos;
        // A cancelled run skips the read. Decide looks at the same flag before it touches any
        // value, so the flag must stay raised once it is raised.
        if (!(cancelar && cancelar->load()))
            if (Resultado r = LeValores(inicio, fim, lidos); !r.Ok()) return r;
        std::vector<PlanoDoVeiculo> bloco;
        for (auto v = inicio; v != fim; ++v)
            bloco.push_back(Decide(*v, lidos, cancelar));
        // The whole block is decided before anything is checked, so that one round of calls serves
        // all its vehicles. If a check cannot be made, no vehicle of this block is handed on.
        if (Resultado r = Checa(bloco); !r.Ok()) return r;
        for (PlanoDoVeiculo &p : bloco) {
            Recusa(p);
            decidido(std::move(p));
        }
        return {};
    }

  private:
    std::optional<size_t> PosicaoDe(Campo campo) const {
        auto it = indice.find(campo);
        return it == indice.end() ? std::nullopt : std::optional(it->second);
    }

    // The set returns the copy it already holds, and QString shares its buffer between copies: a
    // value found in 300 vehicles takes up memory once.
    QString Guardado(const QString &texto) { return *textos.insert(texto); }

    // The stored values of many vehicles in one statement: the catalogue's
    // fields that have a row.
    Resultado LeValores(std::vector<Veiculo>::const_iterator inicio, std::vector<Veiculo>::const_iterator fim,
                        std::map<int32_t, Valores> &valores) {
        QStringList lista;
        // The same conditions under which Decide goes on to use the values; a vehicle left out
        // here must return there before its values are indexed.
        for (auto v = inicio; v != fim; ++v)
            if (v->editavel && PedidosDe(pedido, v->numero)) {
                lista << QString::number(v->numero);
                // One slot per catalogue position, so a field without a row reads as "" and can be
                // indexed like the others.
                valores[v->numero].resize(s.catalogo.size());
            }
        if (lista.isEmpty()) return {};
        if (s.Executa(Comando::ValoresDeVeiculos, {Trecho{lista.join(", ").toStdString()}}) <= 0)
            return Falhou(Falha::Banco, QString::fromUtf8("Falha ao ler os valores no servidor."));
        while (s.bd.Proxima()) {
            auto dono = valores.find(s.bd.Inteiro(1));
            const std::optional<size_t> posicao = PosicaoDe({s.bd.Inteiro(2), s.bd.Inteiro(3)});
            const QString valor = s.bd.Texto(4);
            // Rows of fields that the catalogue does not have are passed over; an empty stored
            // value is left as the "" already in its slot.
            if (dono != valores.end() && !valor.isEmpty() && posicao)
                dono->second[*posicao] = Guardado(valor);
        }
        return {};
    }

    // The fields whose stored value is no longer what the run being undone
    // wrote; one gone from the catalogue is told as such, later.
    QString Movidos(const Campos &esperados, const Valores &lidos) const {
        QStringList campos;
        // A field expected to be "" also matches one that has no row, since both read as "".
        for (const auto &[campo, valor] : esperados)
            if (auto posicao = PosicaoDe(campo); posicao && lidos[*posicao] != valor) campos << campo.Nome();
        if (campos.isEmpty()) return {};
        return QString::fromUtf8("alterado depois do lote (%1)").arg(campos.join(", "));
    }

    PlanoDoVeiculo Decide(const Veiculo &v, std::map<int32_t, Valores> &lidos,
                          const std::atomic<bool> *cancelar) {
        PlanoDoVeiculo p;
        p.veiculo = v;
        const Campos *pedidos = PedidosDe(pedido, v.numero);
        // Looked at first, so after a cancel even a vehicle that is not editable ends as NaoFeito.
        if (cancelar && cancelar->load()) {
            p.desfecho = Desfecho::NaoFeito;
            p.motivo = QString::fromUtf8("cancelado");
            return p;
        }
        if (!v.editavel) {
            p.desfecho = Desfecho::Pulado;
            p.motivo = v.motivo;
            return p;
        }
        // Nothing asked of this vehicle: it keeps the default outcome, Nada.
        if (!pedidos) return p;
        // Moved, not copied: the plan takes over the values, and the block's map has no further
        // use for them.
        p.lidos = std::move(lidos[v.numero]);
        auto esperado = pedido.esperados.find(v.numero);
        const QString movidos = esperado == pedido.esperados.end() || pedido.sobrescrever
                                    ? QString()
                                    : Movidos(esperado->second, p.lidos);
        // One moved field skips the whole vehicle, so an undo never plans just a part of it.
        if (!movidos.isEmpty()) {
            p.desfecho = Desfecho::Pulado;
            p.motivo = movidos;
            return p;
        }
        for (const auto &[campo, texto] : *pedidos) {
            const std::optional<size_t> posicao = PosicaoDe(campo);
            if (!posicao) {
                p.foraDoCatalogo.push_back(campo);
                continue;
            }
            const QString novo = Guardado(Armazenado(s.catalogo[*posicao], texto)), antes = p.lidos[*posicao];
            // Compared in stored form, and before the test for fixed fields: a fixed field that
            // already holds the value is not reported as left alone.
            if (novo == antes) continue;
            if (!pedido.escreveFixos && CampoFixo(v.modelo, campo.secao, campo.token)) {
                p.fixos.push_back(campo);
                continue;
            }
            p.campos.push_back({campo, antes, novo});
        }
        // Fixed fields and fields outside the catalogue do not count as changes: a vehicle with
        // only those ends as Nada, and Detalhe still lists them.
        p.desfecho = p.campos.empty() ? Desfecho::Nada : Desfecho::Mudaria;
        return p;
    }

    // The value asked for a changed field, as the checks take it.
    Par PedidoEm(const PlanoDoVeiculo &p, const CampoMudado &m) const {
        // Both lookups must succeed: a field gets into p.campos only from this vehicle's request
        // and after its position was found. The checks get the text as asked, not the canonical
        // form kept in m.depois.
        return Par{*PosicaoDe(m.campo), PedidosDe(pedido, p.veiculo.numero)->at(m.campo)};
    }

    // Texts and types need no server: each distinct value on its own. The
    // stored rules: each distinct value once per model.
    Resultado Checa(const std::vector<PlanoDoVeiculo> &bloco) {
        std::map<int32_t, std::set<Par>> novos;
        for (const PlanoDoVeiculo &p : bloco)
            if (p.desfecho == Desfecho::Mudaria)
                for (const CampoMudado &m : p.campos) {
                    const Par par = PedidoEm(p, m);
                    // Independent of the model, so one result serves the whole fleet. An entry
                    // without a failure means the value passed; the types are tried only when the
                    // text check found nothing, and only the first failure is kept.
                    if (!doTexto.count(par)) {
                        std::vector<FalhaDeCampo> f = ValidaTextos(s.catalogo, {par});
                        if (f.empty()) f = ValidaTipos(s.catalogo, {par});
                        doTexto[par] = f.empty() ? std::nullopt : std::optional(f.front());
                    }
                    // Values that failed on their own are not sent to the server. If 300 vehicles
                    // of one model want the same new value, one pair is left here; a second model
                    // adds one more.
                    if (!doTexto[par] && !perguntados[p.veiculo.modelo].count(par))
                        novos[p.veiculo.modelo].insert(par);
                }
        for (auto &[modelo, pares] : novos) {
            const std::vector<Par> aChecar(pares.begin(), pares.end());
            if (Resultado r = ChecaRegras(s, modelo, aChecar, daRegra[modelo], checagens); !r.Ok()) return r;
            // Passed and failed values alike are marked as asked, while daRegra holds failures
            // only: a pair marked here and absent there has passed.
            perguntados[modelo].insert(pares.begin(), pares.end());
        }
        return {};
    }

    // Needs the results Checa left for this block. Each field gets at most one failure, a missing
    // right before a text or type failure and that before a stored rule, but all failing fields
    // are listed, and a single one refuses the vehicle.
    void Recusa(PlanoDoVeiculo &p) {
        if (p.desfecho != Desfecho::Mudaria) return;
        for (const CampoMudado &m : p.campos) {
            const Par par = PedidoEm(p, m);
            if (!s.autoria.direitos.PodeAlterar('P', m.campo.secao))
                p.falhas.push_back(SemPermissaoNoCampo(par.first, m.campo));
            else if (const std::optional<FalhaDeCampo> &f = doTexto[par])
                p.falhas.push_back(*f);
            else if (auto r = daRegra[p.veiculo.modelo].find(par); r != daRegra[p.veiculo.modelo].end())
                p.falhas.push_back(r->second);
        }
        if (!p.falhas.empty()) p.desfecho = Desfecho::Recusado;
    }

    // This and the next two are references to the caller's objects, which must live as long as the
    // dry run.
    Sessao &s;
    const Pedido &pedido;
    // Added to, never reset here: Planeja starts it at zero with a fresh plan, and a direct caller
    // of Simula sets its own start.
    size_t &checagens;
    std::map<Campo, size_t> indice; // a fleet asks for each field many times
    QSet<QString> textos;
    // Results by position and value, good for every model.
    std::map<Par, std::optional<FalhaDeCampo>> doTexto;
    // By model, the pairs already sent to the stored rules.
    std::map<int32_t, std::set<Par>> perguntados;
    // By model, the pairs a stored rule refused, with the failure to show.
    std::map<int32_t, std::map<Par, FalhaDeCampo>> daRegra;
};

} // namespace

// The summary's lines and the report's result column both take their words from here.
QString NomeDoDesfecho(Desfecho d) {
    switch (d) {
    case Desfecho::Mudaria: return "mudaria";
    case Desfecho::Nada: return "nada a mudar";
    case Desfecho::Pulado: return "pulado";
    case Desfecho::Recusado: return "recusado";
    case Desfecho::Gravado: return "gravado";
    case Desfecho::Divergente: return "outro operador gravou";
    case Desfecho::Falhou: return "falhou";
    case Desfecho::NaoFeito: return QString::fromUtf8("não feito");
    case Desfecho::Incerto: return "incerto";
    }
    return {};
}

Resultado Simula(Sessao &s, const Escolha &escolha, const Pedido &pedido, const Decidido &decidido,
                 size_t &checagensDeRegra, const Progresso &progresso, const std::atomic<bool> *cancelar) {
    // The size of a block: 1200 vehicles go as 500, 500 and 200.
    constexpr size_t PorVez = 500;
    Simulacao simulacao(s, pedido, checagensDeRegra);
    const size_t total = escolha.veiculos.size();
    size_t feitos = 0;
    // A cancel does not end this loop: the remaining vehicles are still handed on, as NaoFeito,
    // progress reaches the total and the result is a success.
    for (auto inicio = escolha.veiculos.begin(); inicio != escolha.veiculos.end();) {
        const auto fim = inicio + std::min<ptrdiff_t>(PorVez, escolha.veiculos.end() - inicio);
        const Resultado r = simulacao.Bloco(
            inicio, fim,
            [&](PlanoDoVeiculo &&p) {
                decidido(std::move(p));
                if (progresso) progresso(++feitos, total);
            },
            cancelar);
        if (!r.Ok()) return r;
        inicio = fim;
    }
    return {};
}

Resultado Planeja(Sessao &s, const Escolha &escolha, const Pedido &pedido, Plano &plano,
                  const Progresso &progresso, const std::atomic<bool> *cancelar) {
    plano = {};
    // The plan keeps its own copy, because the positions in its values and failures mean something
    // only in this catalogue.
    plano.catalogo = s.catalogo;
    plano.inexistentes = escolha.inexistentes;
    return Simula(
        s, escolha, pedido, [&](PlanoDoVeiculo &&p) { plano.veiculos.push_back(std::move(p)); },
        plano.checagensDeRegra, progresso, cancelar);
}

void ResumoDoLote::Conta(const PlanoDoVeiculo &v) {
    ++porDesfecho[v.desfecho];
    if (v.desfecho != Desfecho::Mudaria && v.desfecho != Desfecho::Gravado) return;
    // Only a field that held something counts as emptied. The flag in the key keeps written
    // vehicles apart from those that would change, so the two get separate lines.
    for (const CampoMudado &m : v.campos)
        if (m.depois.isEmpty() && !m.antes.isEmpty()) ++esvaziados[{v.desfecho == Desfecho::Gravado, m.campo}];
}

size_t ResumoDoLote::Quantos(Desfecho d) const {
    const auto achado = porDesfecho.find(d);
    return achado == porDesfecho.end() ? 0 : achado->second;
}

QString ResumoDoLote::Texto(const Catalogo &catalogo) const {
    QString texto;
    // The map is ordered by the enum, so the lines follow the order in which the outcomes are
    // declared.
    for (const auto &[d, quantos] : porDesfecho)
        if (quantos > 0) texto += QString("%1: %2\n").arg(NomeDoDesfecho(d)).arg(quantos);
    if (inexistentes > 0) texto += QString::fromUtf8("inexistentes: %1\n").arg(inexistentes);
    for (const auto &[chave, quantos] : esvaziados) {
        const auto &[gravado, campo] = chave;
        // A field the catalogue does not have is still listed, by its name without a description.
        const std::optional<size_t> posicao = PosicaoDe(catalogo, campo.secao, campo.token);
        texto += QString("%1 %2%3: %4\n")
                     .arg(gravado ? "esvaziado" : "esvaziaria", campo.Nome(),
                          posicao ? " " + catalogo[*posicao].descricao : QString())
                     .arg(quantos);
    }
    return texto;
}

QString Resumo(const Plano &plano) {
    ResumoDoLote resumo;
    for (const PlanoDoVeiculo &p : plano.veiculos) resumo.Conta(p);
    resumo.ContaInexistentes(plano.inexistentes.size());
    return resumo.Texto(plano.catalogo);
}

// Recusado is not among them although the dry run itself decides it: a refused value means the
// change asked for was not made.
bool Planejado(Desfecho d) {
    return d == Desfecho::Gravado || d == Desfecho::Nada || d == Desfecho::Pulado || d == Desfecho::Mudaria;
}

// The catalogue must be the one the plan was made with, as failures carry positions in it.
QString Detalhe(const Catalogo &c, const PlanoDoVeiculo &p) {
    auto nome = [&](Campo campo) {
        const std::optional<size_t> posicao = PosicaoDe(c, campo.secao, campo.token);
        return posicao ? campo.Nome() + " " + c[*posicao].descricao : campo.Nome();
    };
    QStringList partes;
    // For a refused vehicle the failures are the whole text; the changes it would have had are not
    // listed.
    if (!p.falhas.empty()) {
        for (const FalhaDeCampo &f : p.falhas) {
            QString mensagem = f.mensagem;
            if (f.regraInvalida)
                mensagem = QString::fromUtf8("regra armazenada inválida: ") + f.mensagem;
            else if (mensagem.isEmpty())
                mensagem = QString::fromUtf8("a regra armazenada falhou no servidor");
            // Line breaks in a message become spaces, which keeps the detail on one line.
            partes << nome(CampoDe(c[f.posicao])) + ": " + QString(mensagem).replace('\n', ' ');
        }
        return partes.join("; ");
    }
    if (!p.motivo.isEmpty()) partes << QString(p.motivo).replace('\n', ' ');
    // One arg call with three texts replaces the markers in a single pass. In chained calls an old
    // value of "%3" would itself be replaced by the new value.
    for (const CampoMudado &m : p.campos)
        partes << QString::fromUtf8("%1: \"%2\" → \"%3\"").arg(nome(m.campo), m.antes, m.depois);
    for (Campo campo : p.fixos)
        partes << QString::fromUtf8("%1: campo fixo no rastreador %2, deixado como está")
                      .arg(nome(campo))
                      .arg(p.veiculo.modelo);
    for (Campo campo : p.foraDoCatalogo)
        partes << QString::fromUtf8("%1: não está no catálogo, deixado de fora").arg(campo.Nome());
    return partes.join("; ");
}

} // namespace nucleo
