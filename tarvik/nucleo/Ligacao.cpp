/*
 * Opens a database connection, creates the session on it and loads the catalogue, closing the
 * connection when the object goes away. Abre turns each kind of connection failure into its own
 * message.
 */
#include "Ligacao.h"

#include "nucleo/banco/ConectaSessao.h"
#include "nucleo/banco/DiagnosticoDbvia.h"
#include "nucleo/banco/EstadoConexao.h"

namespace nucleo {

Ligacao::~Ligacao() { DesConectar(&conexao); }

Resultado Ligacao::Abre(const std::string &textoConexao, const std::string &dialetoConfigurado,
                        const Credenciais *credenciais) {
    // Taken before the attempt, so that the diagnostic lookup can start from it.
    const QDateTime inicio = QDateTime::currentDateTime();
    const int32_t r = credenciais
                          ? ConectaSessao(&conexao, ComCredenciais(textoConexao, *credenciais).Bytes())
                          : ConectaSessao(&conexao, textoConexao);
    if (r == LiteraisRecusados) return Falhou(Falha::SemConexao, MensagemLiteraisRecusados());
    if (r == CredenciaisRecusadas) return Falhou(Falha::LoginRecusado, MensagemCredenciaisRecusadas());
    if (r != 0)
        return Falhou(Falha::SemConexao,
                      QString::fromUtf8("Não foi possível conectar ao banco de dados (Status = %1); %2.")
                          .arg(r)
                          .arg(OndeEstaODiagnostico(inicio)));
    GravaStatus(conexao, 0); // the record is ours: no other thread uses it
    // Created only now because the dialect depends on the name of the connected database.
    sessao = std::make_unique<nucleo::Sessao>(bd, EscolheDialeto(bd.NomeSgbd(), dialetoConfigurado), catalogo,
                                              autoria);
    // If this read fails, the session and connection remain, although Abre reports the failure.
    return LeCatalogo(*sessao, catalogo);
}

} // namespace nucleo
