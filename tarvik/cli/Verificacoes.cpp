// Checking: validar, diferencas.
#include "Alvo.h"
#include "Checagem.h"
#include "Status.h"
#include "Subcomando.h"
#include "nucleo/valores/ClasseValor.h"
#include "texto/Cp1252.h"

namespace cli {

namespace {

// A model without stored rules passes every value: that is said, not hidden.
void AvisaSemRegras(Conexao &conexao, Terminal &t, int32_t modelo) {
    int32_t regras = 0;
    // Exige throws on failure, so a failed count is never mistaken for a tracker with zero rules.
    Exige(nucleo::ContaRegras(conexao.Sessao(), modelo, regras));
    if (regras == 0)
        t.Aviso(QString::fromUtf8("O rastreador %1 não tem regras armazenadas: só os textos e os tipos "
                                  "foram verificados.\n")
                    .arg(modelo));
}

// Takes the fields from a file or from the database, settles which tracker's rules apply, and
// prints a table of failures followed by a notice. A missing tracker brings a notice but does not
// change the status.
int Validar(const QCommandLineParser &p, Terminal &t) {
    const Formato formato = LeFormato(p.value("formato"));
    std::optional<int32_t> modelo = Inteiro(p, "modelo");
    const bool porArquivo = p.isSet("arquivo");
    // Refuses both and neither: with --arquivo and a target the two sides are true, with none of
    // them both are false.
    if (porArquivo == !p.positionalArguments().isEmpty())
        Recusa(Invalido, "Dê um ALVO ou --arquivo ARQUIVO, um dos dois.\nUse: tarvik-cli validar --help");
    // The file's form is checked before the database is reached.
    std::optional<ArquivoConfiguracao> arquivo;
    // After the branch below exactly one of arquivo and alvo is set, and the later code tests only
    // arquivo.
    std::optional<Alvo> alvo;
    if (porArquivo)
        arquivo = LeArquivo(p.value("arquivo"));
    else
        alvo = LeAlvo(p.positionalArguments().at(0), false);
    Conexao conexao;
    Campos campos;
    if (arquivo) {
        campos = CamposDoArquivo(*arquivo, conexao.Catalogo());
        // --modelo wins over the tracker named in the file's origin, as it does over the vehicle's
        // own below.
        if (!modelo) modelo = arquivo->origem.rastreador;
    } else {
        const Dono dono = CarregaDono(conexao, *alvo);
        campos = CamposDe(dono);
        if (!modelo && dono.veiculo) modelo = dono.veiculo->modelo;
    }
    if (modelo) {
        // Converted once, whatever its source, so that counting the rules and checking the fields
        // use the same number.
        modelo = nucleo::ModeloLido(*modelo);
        AvisaSemRegras(conexao, t, *modelo);
    }
    const auto falhas = Checa(conexao, campos, modelo);
    // Called even without failures, so the chosen format also decides how an empty table looks.
    Imprime(t.saida, TabelaDeFalhas(conexao.Catalogo(), falhas), formato);
    if (!modelo)
        t.Aviso(QString::fromUtf8(
            "Sem rastreador: as regras armazenadas não foram verificadas (use --modelo).\n"));
    if (falhas.empty()) {
        t.Aviso(QString::fromUtf8("Nenhuma falha em %1.\n").arg(Quantos(campos.size(), "campo", "campos")));
        return Feito;
    }
    t.Aviso(QString::fromUtf8("%1 em %2.\n")
                .arg(Quantos(falhas.size(), "falha", "falhas"), Quantos(campos.size(), "campo", "campos")));
    return Falhas;
}

int Diferencas(const QCommandLineParser &p, Terminal &t) {
    const Formato formato = LeFormato(p.value("formato"));
    // Reading places 0 and 1 relies on Roda having refused any count but two, as set in the
    // registry entry below.
    const QStringList nomes = p.positionalArguments();
    const Alvo alvos[2] = {LeAlvo(nomes.at(0), true), LeAlvo(nomes.at(1), true)};
    std::optional<ArquivoConfiguracao> arquivos[2];
    // Both files are read before the connection is opened, so a bad one is refused without
    // reaching the database.
    for (int i = 0; i < 2; ++i)
        if (alvos[i].tipo == Alvo::Tipo::Arquivo) arquivos[i] = LeArquivo(alvos[i].caminho);
    Conexao conexao;
    Campos campos[2];
    for (int i = 0; i < 2; ++i)
        campos[i] = arquivos[i] ? CamposDoArquivo(*arquivos[i], conexao.Catalogo())
                                : CamposDe(CarregaDono(conexao, alvos[i]));
    // The keys valor_a and valor_b are fixed for programs that read the output, while the headings
    // show the two targets as typed.
    Tabela tabela{{{"secao", QString::fromUtf8("Seção"), Tipo::Numero},
                   {"token", "Token", Tipo::Numero},
                   {"legenda", "Legenda"},
                   {"valor_a", nomes.at(0)},
                   {"valor_b", nomes.at(1)}},
                  {}};
    size_t comparados = 0;
    // A field that a file does not hold says nothing about it, as in gravar.
    for (const auto &[posicao, a] : campos[0]) {
        // Walking the fields of A is enough, since a field that only B holds has nothing to be
        // compared with.
        const auto b = campos[1].find(posicao);
        if (b == campos[1].end()) continue;
        // Counted before the comparison: if A holds 10 fields, B holds 8 of them and 3 differ, the
        // notice speaks of 3 differences in 8 fields.
        ++comparados;
        const nucleo::Entrada &e = conexao.Catalogo()[posicao];
        // Values are compared in the form ComoGravado gives them, so texts that differ only before
        // that conversion count as equal. The row shows them unconverted.
        if (nucleo::ComoGravado(e, a) == nucleo::ComoGravado(e, b->second)) continue;
        tabela.linhas.push_back(
            {QString::number(e.secao), QString::number(e.token), e.descricao, a, b->second});
    }
    Imprime(t.saida, tabela, formato);
    if (tabela.linhas.empty()) {
        t.Aviso(QString::fromUtf8("Nenhuma diferença em %1.\n")
                    .arg(Quantos(comparados, "campo comparado", "campos comparados")));
        return Feito;
    }
    t.Aviso(QString::fromUtf8("%1 em %2.\n")
                .arg(Quantos(tabela.linhas.size(), "diferença", "diferenças"),
                     Quantos(comparados, "campo comparado", "campos comparados")));
    return Falhas;
}

} // namespace

std::vector<Subcomando> Verificacoes() {
    // The two numbers in an entry are the least and most positional arguments. validar accepts 0
    // because --arquivo can take the target's place; Validar itself refuses the wrong
    // combinations.
    return {
        {"validar",
         QString::fromUtf8("Verifica os valores de um veículo, perfil ou arquivo."),
         "[ALVO]",
         QString::fromUtf8(
             "Verifica os valores de ALVO (100000 ou perfil:-2), ou os campos de --arquivo, como a\n"
             "janela antes de gravar: se o banco guarda o texto (Windows-1252, até 255 caracteres),\n"
             "o tipo do campo (inteiro, IPv4, texto) e as regras armazenadas para o rastreador.\n"
             "O rastreador é o de --modelo, senão o do veículo, senão o da origem do arquivo; um\n"
             "perfil não tem rastreador, e sem um as regras não são verificadas.\n"
             "Imprime cada falha (seção, token, legenda, mensagem); sai com 1 quando há alguma."),
         0,
         1,
         {{"arquivo", QString::fromUtf8("Verifica os campos deste arquivo de configuração."), "ARQUIVO"},
          {"modelo", QString::fromUtf8("Verifica as regras do rastreador M."), "M"},
          OpcaoFormato()},
         Validar},
        {"diferencas",
         QString::fromUtf8("Compara dois veículos, perfis ou arquivos, campo a campo."),
         "A B",
         QString::fromUtf8(
             "Compara A e B campo a campo (por seção e token) e imprime os campos diferentes.\n"
             "Cada um é um veículo (100000), um perfil (perfil:-2) ou um arquivo (arquivo:CAMINHO);\n"
             "os campos ausentes de um arquivo não são comparados. Em csv e json, os valores\n"
             "são valor_a e valor_b. Sai com 1 quando há diferenças."),
         2,
         2,
         {OpcaoFormato()},
         Diferencas},
    };
}

} // namespace cli
