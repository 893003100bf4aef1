// Writing: gravar.
#include "Alvo.h"
#include "Checagem.h"
#include "Status.h"
#include "Subcomando.h"
#include "nucleo/edicao/Confirmacao.h"
#include "nucleo/edicao/Gravacao.h"
#include "nucleo/valores/ClasseValor.h"
#include "texto/Cp1252.h"
#include "texto/InteiroTexto.h"

#include <set>

namespace cli {

namespace {

// --secoes 14,15: the sections to take from the file; none means all.
std::optional<std::set<int32_t>> Secoes(const QCommandLineParser &p) {
    // Without the option the result is nullopt, which Gravar takes as no filter at all. A set,
    // once returned, keeps only the sections in it.
    if (!p.isSet("secoes")) return std::nullopt;
    std::set<int32_t> secoes;
    // Each piece is trimmed before parsing, so "14, 15" gives {14, 15}, and the set folds a
    // repeated section into one. The refusal quotes the piece as typed, spaces included.
    for (const QString &texto : Lista(p, "secoes").split(',')) {
        const std::optional<int32_t> secao = TextoParaInteiro(texto.trimmed());
        if (!secao)
            Recusa(
                Invalido,
                QString::fromUtf8("--secoes: \"%1\" não é uma seção (exemplo: --secoes 14,15).").arg(texto));
        // The dereference relies on Recusa not returning when the text is no integer.
        ExigeSecao(*secao);
        secoes.insert(*secao);
    }
    return secoes;
}

// The description goes in last, so a percent sign inside it cannot be taken for a placeholder by a
// later arg call.
QString Campo(const nucleo::Entrada &e) {
    return QString::fromUtf8("seção %1, token %2 (%3)").arg(e.secao).arg(e.token).arg(e.descricao);
}

// Quoting makes an empty value visible as "" in the printed changes and warnings.
QString Aspas(const QString &s) { return '"' + s + '"'; }

// The changes that the file makes, each printed (anterior → novo); the
// fields a model keeps fixed are left as they are, and said so, unless
// escreveFixos.
std::vector<nucleo::Mudanca> Mudancas(const nucleo::Catalogo &catalogo, const Campos &campos,
                                      const Dono &dono, std::optional<int32_t> modelo, bool escreveFixos,
                                      Terminal &t) {
    std::vector<nucleo::Mudanca> mudancas;
    // Each key of campos indexes the catalogue without a bounds check, so callers must pass valid
    // catalogue positions. The result of PreparaValor is also dereferenced untested: GravaCampos
    // runs Checa first and stops on any failure. An empty text skips the conversion and means an
    // emptied field.
    for (const auto &[posicao, texto] : campos) {
        const nucleo::Entrada &e = catalogo[posicao];
        // What will be stored (an integer in its canonical form): no change when it is there already.
        const QString novo =
            texto.isEmpty() ? QString() : DoBanco(*PreparaValor(e.secao, e.token, ParaBanco(texto)));
        // The owner's values may be fewer than the catalogue's positions; a position past their
        // end counts as empty. Since QString compares null and empty as equal, emptying such a
        // field is no change.
        const QString anterior = posicao < dono.valores.size() ? dono.valores[posicao] : QString();
        if (novo == anterior) continue;
        // The window never lets these be edited for this model; neither does the command line.
        if (!escreveFixos && modelo && nucleo::CampoFixo(*modelo, e.secao, e.token)) {
            // The equality test comes first, so this warning appears only when the file asks for a
            // different value. A profile has no model and never gets here.
            t.Aviso(QString::fromUtf8(
                        "Campo fixo no rastreador %1, deixado como está: %2 = %3 (o arquivo pede %4).\n")
                        .arg(*modelo)
                        .arg(Campo(e), Aspas(anterior), Aspas(novo)));
            continue;
        }
        // The change carries the text as it was given, while the line printed below shows the form
        // it takes in storage.
        mudancas.push_back({posicao, texto});
        // Printing happens before the permission check and the save, so these lines tell what was
        // asked for, not what was written.
        t.saida << Campo(e) << ": " << Aspas(anterior) << QString::fromUtf8(" → ") << Aspas(novo) << '\n';
    }
    return mudancas;
}

int Gravar(const QCommandLineParser &p, Terminal &t) {
    // The target, the section list and the file are all read before the connection is opened, so
    // bad input is refused without reaching the database.
    const Alvo alvo = LeAlvo(p.positionalArguments().at(0), false);
    if (!p.isSet("arquivo")) Recusa(Invalido, "Falta --arquivo ARQUIVO.\nUse: tarvik-cli gravar --help");
    const std::optional<std::set<int32_t>> secoes = Secoes(p);
    const ArquivoConfiguracao arquivo = LeArquivo(p.value("arquivo"));
    Conexao conexao;
    const nucleo::Catalogo &catalogo = conexao.Catalogo();
    Campos campos = CamposDoArquivo(arquivo, catalogo);
    // Fields outside the named sections are dropped before GravaCampos sees them. With --secoes
    // 14, an invalid value in section 15 therefore does not fail that function's validation.
    if (secoes) std::erase_if(campos, [&](const auto &c) { return !secoes->count(catalogo[c.first].secao); });
    return GravaCampos(conexao, CarregaDono(conexao, alvo), campos, p, t);
}

// What this login may not change is refused before anything is written:
// the restore as a whole, or the sections named.
void RecusaSemPermissao(const nucleo::Autoria &autoria, nucleo::Acao acao, const Dono &dono,
                        const nucleo::Catalogo &catalogo, const std::vector<nucleo::Mudanca> &mudancas) {
    // The checks run from broad to narrow and the first that fails gives the message: the right to
    // restore, then the right to change profiles, then the rights for single sections.
    const nucleo::Direitos &d = autoria.direitos;
    if (acao == nucleo::Acao::Restauracao && !d.restauracao)
        Exige(nucleo::SemPermissaoPara(QString::fromUtf8("restaurar do histórico; nada foi gravado"),
                                       "tarvik_restauracao"));
    if (dono.Chave().Perfil() && !d.perfis)
        Exige(nucleo::SemPermissaoDePerfis(QString::fromUtf8("Nada foi gravado no %1.").arg(dono.Nome())));
    QStringList secoes;
    // Only sections with a real change are tested, so fields equal to the stored ones need no
    // right. Each denied section is listed once: changes in 14, 14 and 15, all denied, give "14,
    // 15".
    for (const nucleo::Mudanca &m : mudancas)
        if (const int32_t secao = catalogo[m.posicao].secao;
            !d.PodeAlterar('P', secao) && !secoes.contains(QString::number(secao)))
            secoes << QString::number(secao);
    if (secoes.isEmpty()) return;
    Recusa(SemPermissao,
           QString::fromUtf8("Sem permissão: este login do banco não pode alterar %1 %2. Nada foi "
                             "gravado no %3.")
               .arg(secoes.size() == 1 ? QString::fromUtf8("a seção") : QString::fromUtf8("as seções"),
                    secoes.join(", "), dono.Nome()));
}

// Writes the target the way the command line accepts it, such as 100000 or perfil:-2, so that the
// command suggested by ConfirmaSemResposta can be run as printed.
QString TextoDoAlvo(const Dono &dono) {
    return dono.alvo.tipo == Alvo::Tipo::Perfil ? QString("perfil:%1").arg(dono.alvo.numero)
                                                : QString::number(dono.alvo.numero);
}

// The commit went out and the connection dropped: a new connection asks
// whether it landed. Returns when it did; otherwise gives up saying which
// of the two it was, or that it could not be told.
void ConfirmaSemResposta(Conexao &conexao, const Dono &dono, const std::vector<nucleo::Mudanca> &mudancas,
                         const nucleo::Resultado &r, Terminal &t) {
    // The values read before the save go in with the changes, to describe the fields to look for.
    // The caller must have seen r.semResposta set, as it is dereferenced below without a test.
    const std::vector<nucleo::CampoMudado> campos =
        nucleo::CamposDaGravacao(conexao.Catalogo(), mudancas, dono.valores);
    const std::unique_ptr<nucleo::Ligacao> outra = conexao.Outra();
    // If no second connection can be had, the outcome stays unknown; it is not reported as a
    // failed save.
    const nucleo::Confirmacao c =
        outra ? nucleo::ConfereGravacao(outra->Sessao(), dono.Chave(), *r.semResposta, campos)
              : nucleo::Confirmacao::Desconhecida;
    const QString texto = nucleo::TextoDaConfirmacao(c, *r.semResposta) + "\n";
    // Returning here lets GravaCampos go on to its normal success message and status.
    if (c == nucleo::Confirmacao::Gravada) {
        t.Aviso(texto);
        return;
    }
    // Both remaining outcomes end with the same status, but only the unknown one falls through to
    // the advice to check by hand. That advice names historico when the save has a history record,
    // and mostrar otherwise.
    if (c == nucleo::Confirmacao::NaoGravada) Recusa(BancoFalhou, texto);
    Recusa(BancoFalhou, texto + QString::fromUtf8("Confira com: tarvik-cli %1 %2 (se não foram gravadas, grave de "
                                                  "novo).")
                                    .arg(r.semResposta->comHistorico ? "historico" : "mostrar", TextoDoAlvo(dono)));
}

} // namespace

// Shared by gravar and restaurar. The order matters: editability, validation, differences,
// permissions, simulation, save. It returns Falhas for invalid values and Feito for a save, a
// simulation or nothing to change; other refusals leave through Recusa or Exige.
int GravaCampos(Conexao &conexao, const Dono &dono, const Campos &campos, const QCommandLineParser &p,
                Terminal &t, nucleo::Acao acao) {
    const bool escreveFixos = acao == nucleo::Acao::Restauracao;
    const nucleo::Catalogo &catalogo = conexao.Catalogo();
    const bool simular = p.isSet("simular");
    if (dono.veiculo && !dono.veiculo->editavel)
        Recusa(Invalido, QString::fromUtf8("O veículo %1 não pode ser editado: %2. Nada foi gravado.")
                             .arg(dono.alvo.numero)
                             .arg(dono.veiculo->motivo));
    // For a profile this stays empty, so Checa receives no model and Mudancas treats no field as
    // fixed.
    const std::optional<int32_t> modelo = dono.veiculo ? std::optional(dono.veiculo->modelo) : std::nullopt;

    // Must come before Mudancas, which relies on every text being convertible. One failure stops
    // the whole set, even when the failing field would not have been written.
    const auto falhas = Checa(conexao, campos, modelo);
    if (!falhas.empty()) {
        // The table is rendered into a string so that it goes out as a warning and not into the
        // command's regular output.
        QString tabela;
        QTextStream texto(&tabela);
        Imprime(texto, TabelaDeFalhas(catalogo, falhas), Formato::Texto);
        texto.flush();
        t.Aviso(tabela);
        t.Aviso(QString::fromUtf8("%1 de validação; nada foi gravado no %2.\n")
                    .arg(Quantos(falhas.size(), "falha", "falhas"), dono.Nome()));
        return Falhas;
    }

    const std::vector<nucleo::Mudanca> mudancas = Mudancas(catalogo, campos, dono, modelo, escreveFixos, t);
    // The list is also empty when the only differences were in fixed fields. This counts as
    // success, and it is decided before the permission check, so such a run needs no rights.
    if (mudancas.empty()) {
        t.Aviso(QString::fromUtf8("Nada a alterar no %1.\n").arg(dono.Nome()));
        return Feito;
    }
    // Checked ahead of the simulation, so --simular reports a missing right just as a real run
    // would.
    RecusaSemPermissao(conexao.Sessao().autoria, acao, dono, catalogo, mudancas);
    if (simular) {
        t.Aviso(QString::fromUtf8("Simulação: %1 no %2; nada foi gravado.\n")
                    .arg(Quantos(mudancas.size(), "alteração", "alterações"), dono.Nome()));
        return Feito;
    }
    // Between this run's read and its save another operator may have saved
    // the same fields: refused, unless the caller chose to write over them.
    nucleo::Edicao edicao({dono.Chave(), dono.perfil ? dono.perfil->nome : QString(), dono.valores, dono.veiculo},
                          acao);
    // Has to be set before Salva, which otherwise holds the save to the values read earlier and
    // passed to edicao above.
    if (p.isSet("sobrescrever")) edicao.SobrescreveTudo();
    const nucleo::Resultado r = edicao.Salva(conexao.Sessao(), mudancas);
    // A lost reply is tested first because it is neither a success nor a plain failure. In other
    // cases Exige decides, and the success message below is reached only if it returns.
    if (r.semResposta)
        ConfirmaSemResposta(conexao, dono, mudancas, r, t);
    else
        Exige(r);
    t.Aviso(QString::fromUtf8("%1 no %2.\n")
                .arg(Quantos(mudancas.size(), "alteração gravada", "alterações gravadas"), dono.Nome()));
    return Feito;
}

// The option names here must match those that Gravar, Secoes and GravaCampos ask the parser for.
// QCommandLineParser reports an undeclared option as not set, so a renamed one would be silently
// ignored apart from a Qt warning.
std::vector<Subcomando> Gravacoes() {
    return {
        {"gravar",
         QString::fromUtf8("Grava os campos de um arquivo num veículo ou perfil."),
         "ALVO",
         QString::fromUtf8(
             "Grava em ALVO (100000 ou perfil:-2) os campos de --arquivo: só os que o arquivo tem\n"
             "(\"\" esvazia um campo; um campo ausente fica como está), e só os das --secoes dadas.\n"
             "Antes, verifica-os como validar, com as regras do rastreador do veículo (um perfil não\n"
             "tem rastreador: lá as regras não são verificadas). Grava tudo ou nada, numa transação,\n"
             "com as linhas de controle, como a janela. Um veículo que a janela não deixa editar é\n"
             "recusado; os campos fixos do rastreador (a janela os mostra em cinza) ficam como estão.\n"
             "Imprime cada alteração (anterior → novo)."),
         1,
         1,
         {{"arquivo",
           QString::fromUtf8("O arquivo de configuração a gravar (obrigatório; - lê a entrada padrão)."),
           "ARQUIVO"},
          {"secoes", QString::fromUtf8("Só os campos destas seções, separadas por vírgula (ex.: 14,15)."),
           ValorLista},
          {"simular", QString::fromUtf8("Verifica e imprime as alterações, sem gravar nada.")},
          {"sobrescrever",
           QString::fromUtf8("Grava mesmo que outro operador tenha gravado os mesmos campos\n"
                             "depois da leitura desta execução (o que foi escrito por cima\n"
                             "dele fica registrado como sobrescrita).")}},
         Gravar},
    };
}

} // namespace cli
