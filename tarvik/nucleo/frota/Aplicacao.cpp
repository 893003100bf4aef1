#include "Aplicacao.h"

#include "nucleo/edicao/Confirmacao.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/edicao/Guarda.h"
#include "nucleo/historico/Historico.h"
#include "nucleo/edicao/Validacao.h"
#include "nucleo/valores/ClasseValor.h"
#include "texto/Cp1252.h"

#include <QUuid>
#include <unordered_map>

namespace nucleo {

namespace {

// The run's origin and id on the session's authorship, put back after.
class AutoriaDoLote {
  public:
    AutoriaDoLote(Autoria &autoria, const QString &idLote)
        : a(autoria), origem(autoria.origem), lote(autoria.idLote) {
        a.origem = "lote";
        a.idLote = idLote;
    }
    ~AutoriaDoLote() {
        a.origem = origem;
        a.idLote = lote;
    }

  private:
    Autoria &a;
    QString origem, lote;
};

// The fields that differ between two readings of the catalogue, by section
// and token; empty when none does.
QString DiferencaDoCatalogo(const Catalogo &antes, const Catalogo &agora) {
    std::map<Campo, const Entrada *> a, b;
    for (const Entrada &e : antes)
        a[CampoDe(e)] = &e;
    for (const Entrada &e : agora)
        b[CampoDe(e)] = &e;
    QStringList partes;
    for (const auto &[campo, e] : b)
        if (!a.count(campo)) partes << QString::fromUtf8("%1 acrescentado").arg(campo.Nome());
    for (const auto &[campo, e] : a) {
        auto outro = b.find(campo);
        if (outro == b.end())
            partes << QString::fromUtf8("%1 retirado").arg(campo.Nome());
        else if (outro->second->tipo != e->tipo || outro->second->faixa != e->faixa)
            partes << QString::fromUtf8("%1 mudou de tipo ou faixa").arg(campo.Nome());
    }
    return partes.join(", ");
}

void NaoFeitos(Plano &plano, const QString &motivo) {
    for (PlanoDoVeiculo &p : plano.veiculos)
        if (p.desfecho == Desfecho::Mudaria || p.desfecho == Desfecho::Gravado) {
            p.desfecho = Desfecho::NaoFeito;
            p.motivo = motivo;
        }
}

// The plan was made on the catalogue it carries; this session writes by the
// one it read, and the server may hold a third. Any difference refuses the
// whole run before a write: an import would leave a new field as it is, and
// the plan's values were checked against the fields it knew.
Resultado ConfereCatalogo(Sessao &s, Plano &plano) {
    Catalogo doServidor;
    if (Resultado r = LeCatalogo(s, doServidor); !r.Ok()) {
        NaoFeitos(plano, QString::fromUtf8("o catálogo não pôde ser lido"));
        return r;
    }
    QString diferenca = DiferencaDoCatalogo(plano.catalogo, doServidor);
    if (diferenca.isEmpty()) diferenca = DiferencaDoCatalogo(plano.catalogo, s.catalogo);
    if (diferenca.isEmpty()) return {};
    NaoFeitos(plano, QString::fromUtf8("o catálogo mudou desde a simulação"));
    return Falhou(Falha::Entrada, QString::fromUtf8("O catálogo de parâmetros mudou desde a simulação (%1).\n"
                                                    "Nada foi gravado: simule de novo.")
                                      .arg(diferenca));
}

// The session's catalogue has every field of the plan (ConfereCatalogo).
size_t Posicao(const Sessao &s, Campo campo) { return *PosicaoDe(s.catalogo, campo.secao, campo.token); }

std::vector<Mudanca> MudancasDe(const Sessao &s, const PlanoDoVeiculo &p) {
    std::vector<Mudanca> m;
    for (const CampoMudado &c : p.campos)
        m.push_back({Posicao(s, c.campo), c.depois});
    return m;
}

// What the dry run read, as the guard takes it: one text per field of the session's catalogue.
Valores LidosDe(const Sessao &s, const Plano &plano, const PlanoDoVeiculo &p) {
    Valores lidos(s.catalogo.size());
    for (size_t i = 0; i < p.lidos.size() && i < plano.catalogo.size(); ++i)
        if (auto posicao = PosicaoDe(s.catalogo, plano.catalogo[i].secao, plano.catalogo[i].token))
            lidos[*posicao] = p.lidos[i];
    return lidos;
}

size_t AGravar(const Plano &plano) {
    size_t n = 0;
    for (const PlanoDoVeiculo &p : plano.veiculos)
        n += p.desfecho == Desfecho::Mudaria;
    return n;
}

// One vehicle's values inside the run's transaction, as Grava writes them
// (delete, insert, the section's control row, the history row); Grava
// itself begins and commits, so it cannot run inside an outer transaction.
bool EscreveVeiculo(Sessao &s, PlanoDoVeiculo &p, const Valores &antes, bool historico) {
    const Trecho letra{"P"};
    const int32_t id = p.veiculo.numero;
    Registro registro(s);
    p.semResposta = SemResposta{registro.IdGravacao(), historico};
    for (const CampoMudado &m : p.campos) {
        const size_t posicao = Posicao(s, m.campo);
        const Entrada &e = s.catalogo[posicao];
        QString gravado;
        if (s.Executa(Comando::ApagaValor, {id, e.secao, e.token, letra}) < 0) return false;
        if (!m.depois.isEmpty()) {
            const std::optional<std::string> valor = PreparaValor(e.secao, e.token, ParaBanco(m.depois));
            if (!valor || s.Executa(Comando::InsereValor, {id, e.secao, e.token, letra, Dado{*valor}}) < 0 ||
                s.Executa(Comando::ApagaControle, {id, e.secao, letra}) < 0 ||
                s.Executa(Comando::InsereControle, {id, e.secao, letra, Dado{ParaBanco(DataHoraTexto())}}) <
                    0)
                return false;
            gravado = DoBanco(*valor);
        }
        if (historico &&
            !registro.Escreve(id, 'P', e, posicao < antes.size() ? antes[posicao] : QString(), gravado))
            return false;
    }
    return true;
}

// What failed and, when the database said so, the limit it hit.
QString ComLimite(Sessao &s, const QString &falha) {
    const QString limite = LimiteAtingido(s);
    return limite.isEmpty() ? falha + "." : QString("%1: %2.").arg(falha, limite);
}

// The commit of the whole run went out and the connection dropped: every
// vehicle written in it landed or none did, and that is asked afterwards.
Resultado TudoSemResposta(Plano &plano) {
    for (PlanoDoVeiculo &p : plano.veiculos)
        if (p.desfecho == Desfecho::Gravado) {
            p.desfecho = Desfecho::Incerto;
            p.motivo = QString::fromUtf8("a conexão caiu depois do pedido de confirmação");
        }
    return Falhou(
        Falha::SemConexao,
        QString::fromUtf8("A conexão com o servidor caiu depois do pedido de confirmação do lote."));
}

QString MudouDesdeASimulacao(const QString &mudanca) {
    return mudanca + QString::fromUtf8(" desde a simulação; simule de novo");
}

// The vehicles as the database holds them now: one that changed since the
// dry run is left as it is (Falhou), and all or nothing, nothing is written.
Resultado ConfereVeiculos(Sessao &s, Plano &plano, bool tudoOuNada) {
    std::vector<Veiculo> todos;
    if (Resultado r = ListaVeiculos(s, todos); !r.Ok()) return r;
    std::unordered_map<int32_t, const Veiculo *> agora;
    for (const Veiculo &v : todos)
        agora[v.numero] = &v;
    size_t mudados = 0;
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Mudaria) continue;
        const auto achado = agora.find(p.veiculo.numero);
        const QString motivo = MudancaDoVeiculo(p.veiculo, achado == agora.end() ? nullptr : achado->second);
        if (motivo.isEmpty()) continue;
        p.desfecho = Desfecho::Falhou;
        p.motivo = MudouDesdeASimulacao(motivo);
        ++mudados;
    }
    if (!tudoOuNada || mudados == 0) return {};
    NaoFeitos(plano, QString::fromUtf8("outro veículo mudou desde a simulação"));
    return Falhou(Falha::Entrada,
                  QString::fromUtf8("%1 desde a simulação: nada foi gravado (tudo ou nada).")
                      .arg(mudados == 1 ? QString::fromUtf8("1 veículo mudou")
                                        : QString::fromUtf8("%1 veículos mudaram").arg(mudados)));
}

Resultado TudoOuNada(Sessao &s, Plano &plano, const OpcoesDeAplicacao &o, const Progresso &progresso,
                     const std::atomic<bool> *cancelar) {
    const QString nada = QString::fromUtf8("Nada foi gravado (tudo ou nada).");
    if (!s.Livre()) return SemConexao();
    if (s.Executa(Comando::BeginTran) < 0) {
        s.Desfaz();
        return Falhou(Falha::NaoIniciou, QString::fromUtf8("O servidor não iniciou a gravação.\n") + nada);
    }
    const std::optional<bool> historico = ComHistorico(s);
    if (!historico) {
        s.Desfaz();
        return Falhou(Falha::Banco,
                      QString::fromUtf8("Falha ao consultar o histórico no servidor.\n") + nada);
    }
    // PostgreSQL keeps its locks in a table of fixed size: one lock per
    // vehicle ran out of it past some 20,000 vehicles. SQLite holds the whole
    // file anyway; SQL Server's locks are not bounded so.
    const bool tabelaTravada = !Sqlite(s) && s.dialeto == Dialeto::Padrao;
    if (tabelaTravada && s.Executa(Comando::TravaValoresDoLote) < 0) {
        s.Desfaz();
        NaoFeitos(plano, QString::fromUtf8("a tabela de valores não pôde ser travada"));
        return Falhou(
            Falha::Banco,
            QString::fromUtf8("O servidor não deu ao lote a trava da tabela de valores (tConfVeiculo): "
                              "o tempo de espera por outra gravação (lock_timeout) acabou, ou este "
                              "usuário não pode travá-la.\n") +
                nada);
    }
    // Read with the values held: a vehicle changed while the run waited for
    // them is seen, and the whole run is refused.
    if (Resultado r = ConfereVeiculos(s, plano, true); !r.Ok()) {
        s.Desfaz();
        return r;
    }
    const size_t total = AGravar(plano);
    size_t feitos = 0;
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Mudaria) continue;
        if (cancelar && cancelar->load()) {
            s.Desfaz();
            NaoFeitos(plano, QString::fromUtf8("cancelado"));
            return Falhou(Falha::Entrada, QString::fromUtf8("Cancelado. ") + nada);
        }
        const Dono dono{'P', p.veiculo.numero};
        Valores antes;
        if (!LeETrava(s, dono, antes, tabelaTravada)) {
            p.desfecho = Desfecho::Falhou;
            p.motivo = ComLimite(s, QString::fromUtf8("Falha ao ler os valores no servidor"));
        } else if (auto d = Divergencias(MudancasDe(s, p), LidosDe(s, plano, p), antes);
                   !d.empty() && !o.sobrescrever) {
            p.desfecho = Desfecho::Divergente;
            p.motivo = Descreve(s.catalogo, dono, d);
        } else if (!EscreveVeiculo(s, p, antes, *historico)) {
            p.desfecho = Desfecho::Falhou;
            p.motivo = ComLimite(s, QString::fromUtf8("Falha ao gravar no servidor"));
        } else {
            p.desfecho = Desfecho::Gravado;
            if (progresso) progresso(++feitos, total);
            continue;
        }
        p.semResposta.reset();
        const int32_t numero = p.veiculo.numero;
        s.Desfaz();
        NaoFeitos(plano, QString::fromUtf8("desfeito: o veículo %1 não foi gravado").arg(numero));
        return Falhou(Falha::Banco, QString::fromUtf8("Veículo %1: %2\n%3").arg(numero).arg(p.motivo, nada));
    }
    if (s.Executa(Comando::Commit) < 0) {
        s.Desfaz();
        if (!s.Livre()) return TudoSemResposta(plano);
        NaoFeitos(plano, QString::fromUtf8("o servidor não confirmou"));
        return Falhou(Falha::NaoConfirmou,
                      QString::fromUtf8("O servidor não confirmou a gravação.\n") + nada);
    }
    for (PlanoDoVeiculo &p : plano.veiculos)
        p.semResposta.reset();
    return {};
}

Resultado UmPorUm(Sessao &s, Plano &plano, const OpcoesDeAplicacao &o, const Progresso &progresso,
                  const std::atomic<bool> *cancelar) {
    const size_t total = AGravar(plano);
    size_t feitos = 0, gravados = 0;
    std::optional<int32_t> paradoEm;
    bool cancelado = false, semResposta = false;
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Mudaria) continue;
        if (!cancelado && !paradoEm && cancelar && cancelar->load()) cancelado = true;
        if (cancelado || paradoEm) {
            p.desfecho = Desfecho::NaoFeito;
            p.motivo =
                cancelado ? QString::fromUtf8("cancelado") : QString::fromUtf8("a conexão caiu antes dele");
            continue;
        }
        // The vehicle is read again in the save's own round trips: one whose
        // tracker or firmware changed after ConfereVeiculos is not written.
        Checagem planejado;
        planejado.veiculo = p.veiculo;
        const Resultado r = Grava(s, {'P', p.veiculo.numero}, MudancasDe(s, p), LidosDe(s, plano, p), {},
                                  o.sobrescrever, &planejado);
        if (r.Ok()) {
            p.desfecho = Desfecho::Gravado;
            ++gravados;
        } else if (r.semResposta) {
            p.desfecho = Desfecho::Incerto;
            p.motivo = QString::fromUtf8("a conexão caiu depois do pedido de confirmação");
            p.semResposta = r.semResposta;
            semResposta = true;
        } else if (r.falha == Falha::VeiculoMudou) {
            p.desfecho = Desfecho::Falhou;
            p.motivo = MudouDesdeASimulacao(planejado.mudancaDoVeiculo);
        } else {
            p.desfecho = r.falha == Falha::Divergencia ? Desfecho::Divergente : Desfecho::Falhou;
            p.motivo = r.mensagem;
        }
        // Without a connection the rest cannot be written.
        if (!r.Ok() && !s.Livre()) paradoEm = p.veiculo.numero;
        if (progresso) progresso(++feitos, total);
    }
    const QString antesDele = gravados == 1 ? QString::fromUtf8("1 veículo foi gravado")
                                            : QString::fromUtf8("%1 veículos foram gravados").arg(gravados);
    if (paradoEm && semResposta)
        return Falhou(Falha::SemConexao,
                      QString::fromUtf8("A conexão com o servidor caiu no veículo %1, depois do pedido de "
                                        "confirmação; %2 antes dele. Rode de novo para continuar: os já "
                                        "gravados não têm mais nada a mudar.")
                          .arg(*paradoEm)
                          .arg(antesDele));
    if (paradoEm)
        return Falhou(
            Falha::SemConexao,
            QString::fromUtf8("A conexão com o servidor caiu no veículo %1, que ficou como estava; %2 antes "
                              "dele. Rode de novo para continuar: os já gravados não têm mais nada a mudar.")
                .arg(*paradoEm)
                .arg(antesDele));
    if (cancelado)
        return Falhou(Falha::Entrada,
                      QString::fromUtf8("Cancelado: %1 gravados antes do cancelamento ficam gravados.")
                          .arg(gravados == 1 ? QString::fromUtf8("1 veículo")
                                             : QString::fromUtf8("%1 veículos").arg(gravados)));
    return {};
}

} // namespace

QString NovoIdDeLote() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

Resultado Aplica(Sessao &s, Plano &plano, const OpcoesDeAplicacao &opcoes, QString &idLote,
                 const Progresso &progresso, const std::atomic<bool> *cancelar) {
    if (idLote.isEmpty()) idLote = NovoIdDeLote();
    if (!s.Livre()) return SemConexao();
    // The database would refuse every vehicle's history row: nothing is tried.
    if (!s.autoria.direitos.frota) return SemPermissaoDeLote();
    if (Resultado r = ConfereCatalogo(s, plano); !r.Ok()) return r;
    AutoriaDoLote autoria(s.autoria, idLote);
    if (opcoes.tudoOuNada) return TudoOuNada(s, plano, opcoes, progresso, cancelar);
    // Each vehicle's save reads its vehicle again, too.
    if (Resultado r = ConfereVeiculos(s, plano, false); !r.Ok()) return r;
    return UmPorUm(s, plano, opcoes, progresso, cancelar);
}

void ConfereIncertos(Sessao *sessao, Plano &plano) {
    for (PlanoDoVeiculo &p : plano.veiculos) {
        if (p.desfecho != Desfecho::Incerto || !p.semResposta) continue;
        const Confirmacao c =
            sessao ? ConfereGravacao(*sessao, {'P', p.veiculo.numero}, *p.semResposta, p.campos)
                   : Confirmacao::Desconhecida;
        if (c == Confirmacao::Gravada) {
            p.desfecho = Desfecho::Gravado;
            p.motivo = QString::fromUtf8("confirmado depois que a conexão caiu");
        } else if (c == Confirmacao::NaoGravada) {
            p.desfecho = Desfecho::Falhou;
            p.motivo = QString::fromUtf8("a conexão caiu antes da confirmação; não foi gravado");
        } else {
            p.motivo = QString::fromUtf8("a conexão caiu depois do pedido de confirmação e não foi possível "
                                         "saber se foi gravado (gravação %1)")
                           .arg(p.semResposta->idGravacao);
        }
    }
}

bool HaIncertos(const Plano &plano) {
    return std::any_of(plano.veiculos.begin(), plano.veiculos.end(),
                       [](const PlanoDoVeiculo &p) { return p.desfecho == Desfecho::Incerto; });
}

bool ComoPlanejado(const Plano &plano) {
    if (!plano.inexistentes.empty()) return false;
    return std::all_of(plano.veiculos.begin(), plano.veiculos.end(),
                       [](const PlanoDoVeiculo &p) { return Planejado(p.desfecho); });
}

} // namespace nucleo
