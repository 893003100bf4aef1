#include "Gravacao.h"
#include "GravacaoComum.h"

#include "Guarda.h"
#include "nucleo/historico/Historico.h"
#include "Validacao.h"
#include "nucleo/valores/ClasseValor.h"
#include "nucleo/valores/LimiteTexto.h"
#include "nucleo/valores/NovoNumeroPerfil.h"
#include "texto/Cp1252.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

QString DataHoraTexto() {
    const QLocale local = QLocale::system();
    // The locale's long time format without its time zone.
    QString formatoHora = local.timeFormat(QLocale::LongFormat);
    formatoHora.remove(QRegularExpression("\\s*t+\\s*")).remove(QRegularExpression("\\s*\\(\\s*\\)"));
    const QDateTime agora = QDateTime::currentDateTime();
    return local.toString(agora.date(), QLocale::ShortFormat) + " " + local.toString(agora.time(), formatoHora.trimmed());
}

namespace nucleo {

QString NaoGravadas() { return QString::fromUtf8("As alterações não foram gravadas."); }

Resultado FalhaDeEscrita() { return Falhou(Falha::Banco, QString::fromUtf8("Falha ao gravar no servidor.\n") + NaoGravadas()); }

Resultado NaoIniciouAGravacao() {
    return Falhou(Falha::NaoIniciou, QString::fromUtf8("O servidor não iniciou a gravação.\n") + NaoGravadas());
}

Resultado ValorInvalido(size_t posicao) {
    return Falhou(Falha::Regra, QString::fromUtf8("Dados Inválidos\nPor Favor Verifique"), static_cast<int>(posicao));
}

Resultado PerfilMudou(const QString &nome, const QString &consequencia) {
    return Falhou(Falha::PerfilMudou,
                  QString::fromUtf8("O perfil '%1' foi apagado ou alterado por outro operador.\n").arg(nome) + consequencia);
}

Resultado VeiculoMudou(Checagem &checagem, const std::optional<Veiculo> &agora) {
    const Veiculo &lido = *checagem.veiculo;
    const QString mudanca = MudancaDoVeiculo(lido, agora ? &*agora : nullptr);
    checagem.mudancaDoVeiculo = mudanca;
    if (mudanca.isEmpty()) return {};
    return Falhou(Falha::VeiculoMudou,
                  QString::fromUtf8("O veículo %1 mudou desde que foi consultado: %2.\n%3 Consulte o veículo de "
                                    "novo.")
                      .arg(lido.numero)
                      .arg(mudanca, NaoGravadas()));
}

std::optional<Resultado> RecusaDivergentes(Sessao &s, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos,
                                           bool sobrescrever, const Valores &antes) {
    if (sobrescrever) return std::nullopt;
    std::vector<Divergencia> divergencias = Divergencias(mudancas, lidos, antes);
    if (divergencias.empty()) return std::nullopt;
    s.Desfaz();
    PreencheAutores(s, dono, divergencias);
    Resultado r = Falhou(Falha::Divergencia, Descreve(s.catalogo, dono, divergencias));
    r.divergencias = std::move(divergencias);
    return r;
}

bool OutroGravou(Sessao &s, Dono dono, const Valores &lidos) {
    Valores agora;
    if (!CarregaValores(s, dono, agora).Ok()) return false;
    for (size_t i = 0; i < agora.size() && i < lidos.size(); ++i)
        if (agora[i] != lidos[i]) return true;
    return false;
}

Resultado Conflito(Dono dono) {
    return Falhou(Falha::Conflito, QString::fromUtf8("Outro operador gravou este mesmo %1 no mesmo instante.\n"
                                                     "As alterações não foram gravadas; uma nova tentativa será gravada.")
                                       .arg(dono.Perfil() ? "perfil" : QString::fromUtf8("veículo")));
}

std::optional<std::vector<Passo>> PassosDoValor(Sessao &s, Dono dono, const Mudanca &m, QString &gravado) {
    const Entrada &e = s.catalogo[m.posicao];
    const Trecho letra{std::string(1, dono.status)};
    gravado.clear();
    std::vector<Passo> passos{{Comando::ApagaValor, {dono.id, e.secao, e.token, letra}}};
    if (m.texto.isEmpty()) return passos;
    const std::optional<std::string> valor = PreparaValor(e.secao, e.token, ParaBanco(m.texto));
    if (!valor) return std::nullopt;
    passos.push_back({Comando::InsereValor, {dono.id, e.secao, e.token, letra, Dado{*valor}}});
    passos.push_back({Comando::ApagaControle, {dono.id, e.secao, letra}});
    passos.push_back({Comando::InsereControle, {dono.id, e.secao, letra, Dado{ParaBanco(DataHoraTexto())}}});
    gravado = DoBanco(*valor);
    return passos;
}

namespace {

// One changed value: the statements run in order until one fails.
std::optional<Resultado> GravaValor(Sessao &s, Dono dono, const Mudanca &m, QString &gravado) {
    const std::optional<std::vector<Passo>> passos = PassosDoValor(s, dono, m, gravado);
    if (!passos) {
        s.Executa(Comando::ApagaValor, {dono.id, s.catalogo[m.posicao].secao, s.catalogo[m.posicao].token,
                                         Trecho{std::string(1, dono.status)}});
        return ValorInvalido(m.posicao);
    }
    for (const Passo &p : *passos)
        if (s.Executa(p.comando, p.argumentos) < 0) return FalhaDeEscrita();
    return std::nullopt;
}

// The database refused this login a write of the section: said as such,
// naming the right of a fleet run or a restore when the section itself is
// one the login holds.
Resultado Recusado(Sessao &s, Dono dono, int32_t secao) {
    const Direitos &d = s.autoria.direitos;
    if (d.PodeAlterar(dono.status, secao) && s.autoria.origem == "lote" && !d.frota)
        return SemPermissaoDeLote();
    if (d.PodeAlterar(dono.status, secao) && s.autoria.origem == "restauracao" && !d.restauracao)
        return SemPermissaoPara(QString::fromUtf8("restaurar do histórico"), "tarvik_restauracao");
    return SemPermissao(dono.status, dono.id, secao);
}

// Inside the transaction: the stored values, held, and compared with those
// loaded unless the operator chose to write over another's save.
std::optional<Resultado> ConfereAntes(Sessao &s, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos,
                                      bool sobrescrever, Valores &antes) {
    if (!LeETrava(s, dono, antes)) {
        // A login that may only read cannot even hold the rows: that is its rights, not a failure.
        const bool semPermissao = RecusadoPorPermissao(s);
        s.Desfaz();
        if (semPermissao && !mudancas.empty() && mudancas.front().posicao < s.catalogo.size())
            return Recusado(s, dono, s.catalogo[mudancas.front().posicao].secao);
        return FalhaDeEscrita();
    }
    return RecusaDivergentes(s, dono, mudancas, lidos, sobrescrever, antes);
}

// Inside the transaction: the profile still exists under its name. Touching
// its row first holds it until the end.
Resultado PerfilConfere(Sessao &s, int32_t id, const QString &nome, const QString &consequencia) {
    const bool falhou = s.Executa(Comando::TravaPerfil, {id}) < 0 || s.Executa(Comando::NomePerfil, {id}) <= 0;
    if (!falhou && s.bd.Proxima() && s.bd.Texto(1) == nome) return {};
    const bool semPermissao = falhou && RecusadoPorPermissao(s);
    s.Desfaz();
    if (semPermissao) return SemPermissaoDePerfis(consequencia);
    if (falhou) return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar o perfil no servidor.\n") + consequencia);
    return PerfilMudou(nome, consequencia);
}

// Inside the transaction (after "begin", whose failure is told as such):
// whether this save writes history. A database that cannot even tell fails
// the save, rolled back.
std::optional<Resultado> SabeDoHistorico(Sessao &s, bool &historico, Comando rollback, const QString &consequencia) {
    const std::optional<bool> existe = ComHistorico(s);
    historico = existe.value_or(false);
    if (existe) return std::nullopt;
    s.Desfaz(rollback);
    return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar o histórico no servidor.\n") + consequencia);
}

// Inside the transaction: the catalogue the edits' positions refer to is
// still the database's.
std::optional<Resultado> CatalogoConfere(Sessao &s, Comando rollback = Comando::Rollback) {
    Catalogo lido;
    Resultado r = LeCatalogo(s, lido);
    if (r.Ok()) r = ConfereCatalogo(s, std::move(lido));
    if (r.Ok()) return std::nullopt;
    s.Desfaz(rollback);
    return r;
}

Resultado Inicia(Sessao &s, Comando begin, Comando rollback, const QString &mensagem) {
    if (s.Executa(begin) >= 0) return {};
    s.Desfaz(rollback);
    return Falhou(Falha::NaoIniciou, mensagem);
}


// The save one statement at a time, where the connection takes no batches
// or a batch failed.
// The vehicle as stored now (none: gone or no longer admitted); false when
// the read failed. Unlike a lookup, a failed read keeps the connection.
bool LeVeiculoAgora(Sessao &s, int32_t numero, std::optional<Veiculo> &agora) {
    if (s.Executa(Comando::Veiculo, {Trecho{"="}, numero, Trecho{""}}) <= 0) return false;
    agora.reset();
    while (s.bd.Proxima()) agora = VeiculoDaLinha(s);
    return true;
}

// Inside the transaction, the owner's rows held: the vehicle is still the
// one the edits were made for. Read before the lock, a change that waited
// on it would pass unseen.
std::optional<Resultado> VeiculoAindaOMesmo(Sessao &s, Checagem *checagem) {
    if (!checagem || !checagem->veiculo) return std::nullopt;
    std::optional<Veiculo> agora;
    if (!LeVeiculoAgora(s, checagem->veiculo->numero, agora)) {
        s.Desfaz();
        return FalhaDeEscrita();
    }
    Resultado r = VeiculoMudou(*checagem, agora);
    if (r.Ok()) return std::nullopt;
    s.Desfaz();
    return r;
}

Resultado GravaUmAUm(Sessao &s, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos,
                     const QString &nomePerfil, bool sobrescrever, Checagem *checagem) {
    if (!s.Livre()) return SemConexao();
    if (s.Executa(Comando::BeginTran) < 0) {
        s.Desfaz();
        return NaoIniciouAGravacao();
    }
    bool historico = false;
    if (auto falha = SabeDoHistorico(s, historico, Comando::Rollback, NaoGravadas())) return *falha;
    if (auto falha = CatalogoConfere(s)) return *falha;
    if (dono.Perfil())
        if (auto r = PerfilConfere(s, dono.id, nomePerfil, NaoGravadas()); !r.Ok()) return r;
    Valores antes;
    if (auto falha = ConfereAntes(s, dono, mudancas, lidos, sobrescrever, antes)) return *falha;
    if (auto falha = VeiculoAindaOMesmo(s, checagem)) return *falha;
    Registro registro(s);
    for (const Mudanca &m : mudancas) {
        if (m.posicao >= s.catalogo.size()) continue;
        QString gravado;
        std::optional<Resultado> falha = GravaValor(s, dono, m, gravado);
        const bool semHistorico =
            !falha && historico &&
            !registro.Escreve(dono.id, dono.status, s.catalogo[m.posicao],
                              m.posicao < antes.size() ? antes[m.posicao] : QString(), gravado);
        if (!falha && !semHistorico) continue;
        const QString limite = LimiteAtingido(s);
        const bool semPermissao = RecusadoPorPermissao(s);
        // Rolled back first: the locks go before anyone reads the outcome.
        s.Desfaz();
        // A history table closed to this login is said as such; a row its policy refused is the section's.
        if (semPermissao && !(semHistorico && HistoricoProibido(s)))
            return Recusado(s, dono, s.catalogo[m.posicao].secao);
        if (semHistorico)
            return HistoricoRecusado(s, NaoGravadas(), FalhaDeEscrita()); // no value without its history
        if (falha->falha == Falha::Banco && !limite.isEmpty())
            return Falhou(Falha::Banco, QString::fromUtf8("Falha ao gravar no servidor: %1.\n%2 Tente de novo.")
                                            .arg(limite, NaoGravadas()));
        if (falha->falha == Falha::Banco && OutroGravou(s, dono, lidos)) return Conflito(dono);
        return *falha;
    }
    if (s.Executa(Comando::Commit) < 0) {
        s.Desfaz();
        Resultado r = Falhou(Falha::NaoConfirmou, QString::fromUtf8("O servidor não confirmou a gravação.\n") + NaoGravadas());
        // Refused by a live server it did not land; on a dropped connection it may have.
        if (!s.Livre()) r.semResposta = SemResposta{registro.IdGravacao(), historico};
        return r;
    }
    return {};
}

} // namespace

Resultado Grava(Sessao &s, Dono dono, const std::vector<Mudanca> &mudancas, const Valores &lidos, const QString &nomePerfil,
                bool sobrescrever, Checagem *checagem) {
    if (!s.Livre()) return SemConexao();
    const bool emLotes = s.EmLotes();
    if (emLotes)
        if (auto r = GravaEmLote(s, dono, mudancas, lidos, nomePerfil, sobrescrever, checagem)) return *r;
    // With rules to check, read before they run, so that they are the
    // vehicle's (the read inside the transaction is the one that guards).
    if (checagem && checagem->veiculo && !checagem->valores.empty()) {
        std::optional<Veiculo> agora;
        if (!LeVeiculoAgora(s, checagem->veiculo->numero, agora)) return FalhaDeEscrita();
        if (Resultado r = VeiculoMudou(*checagem, agora); !r.Ok()) return r;
    }
    if (checagem) {
        const uint64_t esgotados = s.bd.Esgotados();
        checagem->falhas = emLotes ? ValidaRegrasUmAUm(s, checagem->modelo, checagem->valores)
                                   : ValidaRegras(s, checagem->modelo, checagem->valores);
        // Rules that could not be checked in time are not taken as passed.
        if (s.bd.Esgotados() != esgotados)
            return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar as regras no servidor.\n") + NaoGravadas());
        if (!checagem->falhas.empty()) return Falhou(Falha::Regras, {});
    }
    return GravaUmAUm(s, dono, mudancas, lidos, nomePerfil, sobrescrever, checagem);
}

// A profile holds only what a save of a vehicle would accept as typed: its
// texts and types (a profile has no tracker, so no stored rule applies).
std::optional<Resultado> RecusaValoresDoPerfil(const Catalogo &catalogo, const Valores &valores) {
    ValoresAChecar aChecar;
    for (size_t i = 0; i < valores.size() && i < catalogo.size(); ++i)
        if (!valores[i].isEmpty()) aChecar.emplace_back(i, valores[i]);
    std::vector<FalhaDeCampo> falhas = ValidaTextos(catalogo, aChecar);
    if (falhas.empty()) falhas = ValidaTipos(catalogo, aChecar);
    if (falhas.empty()) return std::nullopt;
    const FalhaDeCampo &f = falhas.front();
    return Falhou(Falha::Regra,
                  QString::fromUtf8("%1 (%2.%3): %4\nO perfil não foi gravado.")
                      .arg(catalogo[f.posicao].descricao)
                      .arg(f.secao)
                      .arg(f.token)
                      .arg(f.mensagem),
                  static_cast<int>(f.posicao));
}

// Inside the transaction: no other profile has the name already.
std::optional<Resultado> RecusaNomeRepetido(Sessao &s, const QString &nome) {
    if (s.Executa(Comando::PerfisComONome, {Dado{ParaBanco(nome)}}) <= 0 || !s.bd.Proxima()) {
        s.Desfaz();
        return Falhou(Falha::Banco, QString::fromUtf8("Falha ao consultar os perfis no servidor.\nO perfil não foi gravado."));
    }
    if (s.bd.Inteiro(1) == 0) return std::nullopt;
    s.Desfaz();
    return Falhou(Falha::NomeRecusado,
                  QString::fromUtf8("Já existe um perfil com o nome '%1'. Escolha outro nome; o perfil não foi gravado.")
                      .arg(nome));
}

// After a refused insert, rolled back: whether a profile holds the number
// now, committed by a creation that chose it at the same moment.
bool NumeroTomado(Sessao &s, int32_t numero) {
    return s.Executa(Comando::NomePerfil, {numero}) > 0 && s.bd.Proxima();
}

// One attempt. numeroTomado: another creation took the chosen number first;
// nothing was written and the next attempt chooses again.
Resultado TentaGravarComoPerfil(Sessao &s, const QString &nome, const Valores &valores, int32_t &numero,
                                bool &numeroTomado) {
    const QString falha = QString::fromUtf8("Falha ao gravar no servidor.\nO perfil não foi gravado.");
    if (auto r = Inicia(s, Comando::BeginTranPerfil, Comando::Rollback, falha); !r.Ok()) return r;
    bool historico = false;
    if (auto f = SabeDoHistorico(s, historico, Comando::Rollback, QString::fromUtf8("O perfil não foi gravado."))) return *f;
    if (s.Executa(historico ? Comando::IdsPerfilJaUsados : Comando::IdsPerfil) < 0) {
        s.Executa(Comando::Rollback);
        s.bd.Derruba();
        return Falhou(Falha::Banco, falha);
    }
    numero = NovoNumeroPerfil([&s]() -> std::optional<int32_t> {
        if (!s.bd.Proxima()) return std::nullopt;
        return s.bd.Inteiro(1);
    });
    if (auto f = CatalogoConfere(s)) return *f;
    if (auto f = RecusaNomeRepetido(s, nome)) return *f;
    if (s.Executa(Comando::InserePerfil, {numero, Dado{ParaBanco(nome)}}) < 0) {
        const bool semPermissao = RecusadoPorPermissao(s);
        s.Executa(Comando::Rollback);
        if (semPermissao) return SemPermissaoDePerfis(QString::fromUtf8("O perfil não foi gravado."));
        if (NumeroTomado(s, numero)) {
            numeroTomado = true;
            return {};
        }
        if (auto f = RecusaNomeRepetido(s, nome)) return *f;
        s.bd.Derruba();
        return Falhou(Falha::NomeRecusado, "Verifique o Nome do Perfil.");
    }
    // Rows left under the new number by a profile deleted without them go first.
    bool escreveu = s.Executa(Comando::ApagaValoresDoId, {numero}) >= 0 && s.Executa(Comando::ApagaControlesDoId, {numero}) >= 0;
    Registro registro(s);
    bool semHistorico = escreveu && historico && !registro.EscreveCriacaoDePerfil(numero, nome);
    for (size_t i = 0; escreveu && !semHistorico && i < valores.size() && i < s.catalogo.size(); ++i)
        if (!valores[i].isEmpty()) {
            escreveu =
                s.Executa(Comando::InsereValorPerfil, {numero, s.catalogo[i].secao, s.catalogo[i].token,
                                                       Dado{ParaBanco(valores[i])}}) >= 0;
            semHistorico =
                escreveu && historico && !registro.Escreve(numero, 'F', s.catalogo[i], {}, valores[i]);
        }
    if (semHistorico) {
        s.Desfaz(Comando::Rollback);
        return HistoricoRecusado(s, QString::fromUtf8("O perfil não foi gravado."),
                                 Falhou(Falha::Banco, falha));
    }
    if (!escreveu) {
        s.Executa(Comando::Rollback);
        s.bd.Derruba();
        return Falhou(Falha::Banco, falha);
    }
    if (s.Executa(Comando::CommitPerfil) < 0) {
        s.Desfaz();
        return Falhou(Falha::NaoConfirmou, QString::fromUtf8("O servidor não confirmou a gravação.\nO perfil não foi gravado."));
    }
    return {};
}

Resultado GravaComoPerfil(Sessao &s, const QString &nome, const Valores &valores, int32_t &numero) {
    if (auto problema = ProblemaDeTexto("Nome do Perfil", nome, TamanhoNomePerfil))
        return Falhou(Falha::Entrada, *problema + QString::fromUtf8("\nO perfil não foi gravado."));
    if (auto recusa = RecusaValoresDoPerfil(s.catalogo, valores)) return *recusa;
    // Two creations at once choose the same free number; the later one
    // chooses again rather than blame the name.
    constexpr int Tentativas = 3;
    for (int tentativa = 1;; ++tentativa) {
        if (!s.Livre()) return SemConexao();
        bool numeroTomado = false;
        Resultado r = TentaGravarComoPerfil(s, nome, valores, numero, numeroTomado);
        if (!numeroTomado) return r;
        if (tentativa == Tentativas)
            return Falhou(Falha::Conflito,
                          QString::fromUtf8("Outros operadores criaram perfis ao mesmo tempo e tomaram o número "
                                            "%1.\nO perfil não foi gravado. Grave de novo.")
                              .arg(numero));
    }
}

Resultado ApagaPerfil(Sessao &s, int32_t numero, const QString &nome) {
    const QString naoApagado = QString::fromUtf8("O perfil não foi apagado.");
    const QString falha = QString::fromUtf8("Falha ao apagar no servidor.\n") + naoApagado;
    if (!s.Livre()) return SemConexao();
    if (auto r = Inicia(s, Comando::BeginTranPerfil, Comando::RollbackPerfil, falha); !r.Ok()) return r;
    bool historico = false;
    if (auto f = SabeDoHistorico(s, historico, Comando::RollbackPerfil, naoApagado)) return *f;
    if (auto r = PerfilConfere(s, numero, nome, naoApagado); !r.Ok()) return r;
    Valores antes;
    Resultado lidos = historico ? CarregaValores(s, {'F', numero}, antes) : Resultado{};
    // Deleting depends on no field's position: read again on the new catalogue.
    if (lidos.falha == Falha::CatalogoMudou) lidos = CarregaValores(s, {'F', numero}, antes);
    bool escreveu = lidos.Ok();
    for (Comando c : {Comando::ApagaPerfil, Comando::ApagaValoresDoId, Comando::ApagaControlesDoId})
        escreveu = escreveu && s.Executa(c, {numero}) >= 0;
    // Its values, recorded as emptied.
    Registro registro(s);
    bool semHistorico = false;
    for (size_t i = 0; escreveu && !semHistorico && i < antes.size(); ++i)
        if (!antes[i].isEmpty()) semHistorico = !registro.Escreve(numero, 'F', s.catalogo[i], antes[i], {});
    if (semHistorico) {
        s.Desfaz(Comando::RollbackPerfil);
        return HistoricoRecusado(s, naoApagado, Falhou(Falha::Banco, falha));
    }
    if (!escreveu) {
        s.Desfaz(Comando::RollbackPerfil);
        return Falhou(Falha::Banco, falha);
    }
    if (s.Executa(Comando::Commit) < 0) {
        s.Desfaz(Comando::RollbackPerfil);
        return Falhou(Falha::NaoConfirmou, QString::fromUtf8("O servidor não confirmou a exclusão.\nO perfil não foi excluído."));
    }
    return {};
}

QString ComoGravado(const Entrada &e, const QString &texto) {
    if (texto.isEmpty()) return texto;
    const std::optional<std::string> gravado = PreparaValor(e.secao, e.token, ParaBanco(texto));
    return gravado ? DoBanco(*gravado) : texto;
}

std::vector<Mudanca> MudancasDaImportacao(const Catalogo &catalogo, const Valores &valoresDoPerfil) {
    std::vector<Mudanca> m;
    for (size_t i = 0; i < catalogo.size(); ++i) m.push_back({i, i < valoresDoPerfil.size() ? valoresDoPerfil[i] : QString()});
    return m;
}

std::vector<size_t> EsvaziadosPelaImportacao(const Catalogo &catalogo, const Valores &valoresDoPerfil,
                                             const Valores &valoresDoVeiculo) {
    std::vector<size_t> esvaziados;
    for (const Mudanca &m : MudancasDaImportacao(catalogo, valoresDoPerfil))
        if (m.texto.isEmpty() && m.posicao < valoresDoVeiculo.size() && !valoresDoVeiculo[m.posicao].isEmpty())
            esvaziados.push_back(m.posicao);
    return esvaziados;
}

QString AvisoDeEsvaziados(const Catalogo &catalogo, const std::vector<size_t> &esvaziados) {
    if (esvaziados.empty()) return {};
    QStringList campos;
    for (size_t p : esvaziados)
        if (p < catalogo.size())
            campos << QString("%1.%2 %3").arg(catalogo[p].secao).arg(catalogo[p].token).arg(catalogo[p].descricao);
    return QString::fromUtf8("A importação esvazia %1 que o perfil não tem: %2.")
        .arg(esvaziados.size() == 1 ? QString::fromUtf8("1 campo") : QString::fromUtf8("%1 campos").arg(esvaziados.size()),
             campos.join(", "));
}

} // namespace nucleo
