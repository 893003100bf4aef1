/*
 * Works out what a fleet change would do to each chosen vehicle, without writing, and puts the
 * plan into words. Planeja reads the stored values of the vehicles in bulk, compares them with the
 * values asked, and gives each vehicle an outcome with its changes or a reason. It then checks
 * each distinct value once for text and type, and once per model against the stored rules, and
 * spreads the failures back over the vehicles. Resumo counts the outcomes and Detalhe explains one
 * vehicle, looking its fields up in the catalogue kept in the plan.
 */
#include "Plano.h"

#include "editor/ClasseValor.h"
#include "shell/Cp1252.h"

#include <set>

namespace nucleo {

namespace {

using Par = std::pair<size_t, QString>; // position, value as asked

// The text that will be stored: an integer in its canonical form.
QString Armazenado(const Entrada &e, const QString &texto) {
    // An empty text stays empty, which is also what Lido gives for a field without a row: asking
    // for empty where nothing is stored is no change.
    if (texto.isEmpty()) return {};
    const std::optional<std::string> valor = PreparaValor(e.secao, e.token, ParaBanco(texto));
    return valor ? DoBanco(*valor) : texto;
}

// Once porVeiculo has any entry, campos is ignored and a vehicle not listed there is asked for
// nothing (null). The pointer leads into pedido, which must outlive it.
const Campos *PedidosDe(const Pedido &pedido, int32_t numero) {
    if (pedido.porVeiculo.empty()) return &pedido.campos;
    auto it = pedido.porVeiculo.find(numero);
    return it == pedido.porVeiculo.end() ? nullptr : &it->second;
}

QString Lido(const std::map<Campo, QString> &lidos, Campo campo) {
    auto it = lidos.find(campo);
    return it == lidos.end() ? QString() : it->second;
}

// The fields whose stored value is no longer what the run being undone
// wrote; one gone from the catalogue is told as such, later.
QString Movidos(const Catalogo &c, const Campos &esperados, const std::map<Campo, QString> &lidos) {
    QStringList campos;
    for (const auto &[campo, valor] : esperados)
        if (PosicaoDe(c, campo.secao, campo.token) && Lido(lidos, campo) != valor) campos << campo.Nome();
    if (campos.isEmpty()) return {};
    return QString::fromUtf8("alterado depois do lote (%1)").arg(campos.join(", "));
}

// The stored rules of one model over its distinct values, in as few calls
// as the values allow: a call holds at most one value per field, so each
// failure (which names a field, not a value) is its value's. A rule whose
// text is invalid ends ValidaRegras' check; the fields after it are asked
// again.
Resultado ChecaRegras(Sessao &s, int32_t modelo, const std::vector<Par> &pares,
                      std::map<Par, FalhaDeCampo> &falhas, size_t &checagens) {
    // Round n takes the nth value of each field. With values A, B and C for position 3 and A for
    // position 7, the rounds are {3:A, 7:A}, {3:B} and {3:C}: three calls, four checks.
    std::map<size_t, std::vector<QString>> porCampo;
    for (const Par &p : pares)
        porCampo[p.first].push_back(p.second);
    const QString textoModelo = QString::number(modelo);
    for (size_t rodada = 0;; ++rodada) {
        std::vector<Par> vez;
        for (const auto &[posicao, valores] : porCampo)
            if (rodada < valores.size()) vez.push_back({posicao, valores[rodada]});
        if (vez.empty()) return {};
        // Counted before the inner loop, so that values asked again after an invalid rule are not
        // counted twice.
        checagens += vez.size();
        while (!vez.empty()) {
            Resultado consulta;
            const std::vector<FalhaDeCampo> achadas =
                ValidaRegras(s, textoModelo, ValoresAChecar(vez.begin(), vez.end()), consulta);
            if (!consulta.Ok()) return consulta;
            std::optional<size_t> invalida;
            for (const FalhaDeCampo &f : achadas) {
                // The failure brings only a position; as vez holds one value per position, the
                // match here gives back the value that failed.
                for (const Par &p : vez)
                    if (p.first == f.posicao) falhas[p] = f;
                if (f.regraInvalida) invalida = f.posicao;
            }
            if (!invalida) break;
            // vez is in ascending position, so everything up to the invalid rule has had its
            // answer. With positions 2, 5 and 9 and an invalid rule at 5, only 9 is asked again;
            // each pass removes at least one pair, which ends the loop.
            std::erase_if(vez, [&](const Par &p) { return p.first <= *invalida; });
        }
    }
}

// The stored values of many vehicles, a few hundred per statement: the
// catalogue's fields that have a row, without a round trip per vehicle.
Resultado LeValores(Sessao &s, const std::vector<int32_t> &numeros,
                    std::map<int32_t, std::map<Campo, QString>> &valores) {
    // 1200 vehicles make three statements, of 500, 500 and 200 numbers.
    constexpr size_t PorVez = 500;
    for (size_t i = 0; i < numeros.size(); i += PorVez) {
        QStringList lista;
        for (size_t j = i; j < numeros.size() && j < i + PorVez; ++j) {
            lista << QString::number(numeros[j]);
            // Creates the vehicle's entry even if no row comes back for it; the loop below keeps a
            // row only when its vehicle already has one.
            valores[numeros[j]];
        }
        if (s.Executa(Comando::ValoresDeVeiculos, {Trecho{lista.join(", ").toStdString()}}) <= 0)
            return Falhou(Falha::Banco, QString::fromUtf8("Falha ao ler os valores no servidor."));
        while (s.bd.Proxima()) {
            // Empty values and fields outside the catalogue never enter the map, so an empty
            // stored value and a missing row look the same to Lido.
            auto dono = valores.find(s.bd.Inteiro(1));
            const Campo campo{s.bd.Inteiro(2), s.bd.Inteiro(3)};
            const QString valor = s.bd.Texto(4);
            if (dono != valores.end() && !valor.isEmpty() && PosicaoDe(s.catalogo, campo.secao, campo.token))
                dono->second[campo] = valor;
        }
    }
    return {};
}

} // namespace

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

// Fails only when the server cannot be read; what is wrong with one vehicle goes into its own
// entry. After a failure plano must not be used: it may be without vehicles, or show as Mudaria
// values that no rule has checked.
Resultado Planeja(Sessao &s, const Escolha &escolha, const Pedido &pedido, Plano &plano,
                  const Progresso &progresso, const std::atomic<bool> *cancelar) {
    plano = {};
    // The failures hold catalogue positions, so the plan carries the catalogue they were found in,
    // for Detalhe to look them up.
    plano.catalogo = s.catalogo;
    plano.inexistentes = escolha.inexistentes;
    const Catalogo &c = s.catalogo;
    std::map<Campo, size_t> indice; // a fleet asks for each field many times
    for (size_t i = 0; i < c.size(); ++i)
        indice.emplace(CampoDe(c[i]), i);
    auto posicaoDe = [&](Campo campo) -> std::optional<size_t> {
        auto it = indice.find(campo);
        return it == indice.end() ? std::nullopt : std::optional(it->second);
    };
    const size_t total = escolha.veiculos.size();
    // Only vehicles that can be edited and are asked for something cost a read; the others get
    // their outcome without one.
    std::vector<int32_t> aLer;
    for (const Veiculo &v : escolha.veiculos)
        if (v.editavel && PedidosDe(pedido, v.numero)) aLer.push_back(v.numero);
    std::map<int32_t, std::map<Campo, QString>> lidos;
    if (Resultado r = LeValores(s, aLer, lidos); !r.Ok()) return r;
    for (const Veiculo &v : escolha.veiculos) {
        PlanoDoVeiculo p;
        p.veiculo = v;
        const Campos *pedidos = PedidosDe(pedido, v.numero);
        // While the flag is set, the vehicles still go into the plan, as NaoFeito, so that the
        // plan has an entry for each vehicle chosen.
        if (cancelar && cancelar->load()) {
            p.desfecho = Desfecho::NaoFeito;
            p.motivo = QString::fromUtf8("cancelado");
        } else if (!v.editavel) {
            p.desfecho = Desfecho::Pulado;
            p.motivo = v.motivo;
        } else if (pedidos) {
            p.lidos = std::move(lidos[v.numero]);
            // The comparison with the expected values is left out when the request has none for
            // this vehicle or asks to overwrite. Otherwise one moved field skips the whole
            // vehicle, not just that field.
            auto esperado = pedido.esperados.find(v.numero);
            const QString movidos = esperado == pedido.esperados.end() || pedido.sobrescrever
                                        ? QString()
                                        : Movidos(c, esperado->second, p.lidos);
            if (!movidos.isEmpty()) {
                p.desfecho = Desfecho::Pulado;
                p.motivo = movidos;
            } else {
                for (const auto &[campo, texto] : *pedidos) {
                    const std::optional<size_t> posicao = posicaoDe(campo);
                    if (!posicao) {
                        p.foraDoCatalogo.push_back(campo);
                        continue;
                    }
                    // Compared in the form that would be stored, so a different spelling of the
                    // same stored value is no change.
                    const QString novo = Armazenado(c[*posicao], texto), antes = Lido(p.lidos, campo);
                    // Must come before the test for fixed fields: a fixed field that already holds
                    // the value asked is not reported as left alone.
                    if (novo == antes) continue;
                    if (!pedido.escreveFixos && CampoFixo(v.modelo, campo.secao, campo.token)) {
                        p.fixos.push_back(campo);
                        continue;
                    }
                    p.campos.push_back({campo, antes, novo});
                }
                // A vehicle whose changes were all fixed or outside the catalogue ends as Nada;
                // fixos and foraDoCatalogo still tell why.
                p.desfecho = p.campos.empty() ? Desfecho::Nada : Desfecho::Mudaria;
            }
        }
        plano.veiculos.push_back(std::move(p));
        if (progresso) progresso(plano.veiculos.size(), total);
    }

    // The values asked, each distinct one checked once; by catalogue
    // position from here on, as the checks take them.
    auto pedidoEm = [&](const PlanoDoVeiculo &p, const CampoMudado &m) {
        // Both lookups are sure to succeed, since a CampoMudado is made only from a requested
        // field that has a position. The pair holds the text as asked, not the stored form in
        // m.depois, so the checks see what was typed.
        return Par{*posicaoDe(m.campo), PedidosDe(pedido, p.veiculo.numero)->at(m.campo)};
    };
    // If 300 vehicles of one model all change the same four fields to the same values, four pairs
    // are checked instead of 1200. Rules are grouped by model because the model is part of what a
    // rule is filled with.
    std::set<Par> distintos;
    std::map<int32_t, std::set<Par>> porModelo;
    for (const PlanoDoVeiculo &p : plano.veiculos)
        if (p.desfecho == Desfecho::Mudaria)
            for (const CampoMudado &m : p.campos) {
                distintos.insert(pedidoEm(p, m));
                porModelo[p.veiculo.modelo].insert(pedidoEm(p, m));
            }
    // Texts and types need no server: each distinct value on its own.
    std::map<Par, FalhaDeCampo> doTexto;
    for (const Par &p : distintos) {
        // The type is checked only when the text passes, and one failure per value is kept.
        std::vector<FalhaDeCampo> f = ValidaTextos(c, {p});
        if (f.empty()) f = ValidaTipos(c, {p});
        if (!f.empty()) doTexto[p] = f.front();
    }
    std::map<int32_t, std::map<Par, FalhaDeCampo>> daRegra;
    for (auto &[modelo, pares] : porModelo) {
        // A value already refused for its text or type is not sent to the server.
        std::vector<Par> aChecar;
        for (const Par &p : pares)
            if (!doTexto.count(p)) aChecar.push_back(p);
        if (Resultado r = ChecaRegras(s, modelo, aChecar, daRegra[modelo], plano.checagensDeRegra); !r.Ok())
            return r;
    }
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Mudaria) continue;
        for (const CampoMudado &m : p.campos) {
            const Par par = pedidoEm(p, m);
            if (auto it = doTexto.find(par); it != doTexto.end())
                p.falhas.push_back(it->second);
            else if (auto r = daRegra[p.veiculo.modelo].find(par); r != daRegra[p.veiculo.modelo].end())
                p.falhas.push_back(r->second);
        }
        // One refused field refuses the whole vehicle; its campos stay in the plan, though Detalhe
        // then shows only the failures.
        if (!p.falhas.empty()) p.desfecho = Desfecho::Recusado;
    }
    return {};
}

// Lists only the outcomes that occur, in the order of the enum, since the map sorts by it.
QString Resumo(const Plano &plano) {
    std::map<Desfecho, size_t> n;
    for (const PlanoDoVeiculo &p : plano.veiculos)
        ++n[p.desfecho];
    QString texto;
    for (const auto &[d, quantos] : n)
        texto += QString("%1: %2\n").arg(NomeDoDesfecho(d)).arg(quantos);
    if (!plano.inexistentes.empty())
        texto += QString::fromUtf8("inexistentes: %1\n").arg(plano.inexistentes.size());
    return texto;
}

// Failures stand alone; without any, the reason comes first, then the changes, the fixed fields
// and those outside the catalogue. Line breaks inside messages and reasons become spaces.
QString Detalhe(const Plano &plano, const PlanoDoVeiculo &p) {
    const Catalogo &c = plano.catalogo;
    auto nome = [&](Campo campo) {
        const std::optional<size_t> posicao = PosicaoDe(c, campo.secao, campo.token);
        return posicao ? campo.Nome() + " " + c[*posicao].descricao : campo.Nome();
    };
    QStringList partes;
    if (!p.falhas.empty()) {
        for (const FalhaDeCampo &f : p.falhas) {
            QString mensagem = f.mensagem;
            // An empty message comes from a rule that did not run or returned no columns, so words
            // are supplied for it here.
            if (f.regraInvalida)
                mensagem = QString::fromUtf8("regra armazenada inválida: ") + f.mensagem;
            else if (mensagem.isEmpty())
                mensagem = QString::fromUtf8("a regra armazenada falhou no servidor");
            partes << nome(CampoDe(c[f.posicao])) + ": " + QString(mensagem).replace('\n', ' ');
        }
        return partes.join("; ");
    }
    if (!p.motivo.isEmpty()) partes << QString(p.motivo).replace('\n', ' ');
    // The three-argument arg fills all places in one pass, so a value that itself contains "%2" is
    // shown as it is.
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
