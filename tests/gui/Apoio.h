// What the window tests share: a window on a fresh database, controls by
// name, answered prompts, and rows read back over a second connection.
#pragma once

#include "Banco.h"
#include "janela/editor/uTarvik.h"
#include "janela/plataforma/Mensagens.h"

#include <QLineEdit>
#include <QTest>
#include <deque>
#include <memory>

namespace teste {

// Records every prompt and answers it from a queue (Ok or Yes when empty).
class Respostas {
  public:
    Respostas();
    ~Respostas();
    void Proxima(QMessageBox::StandardButton b) { fila.push_back(b); }
    std::vector<plataforma::Mensagem> mostradas;

  private:
    std::deque<QMessageBox::StandardButton> fila;
};

// The window on the given database, shown, connected and with its fields.
std::unique_ptr<TfMain> AbreJanela(const Banco &banco, int32_t veiculo = 0, int32_t aba = 0);
std::unique_ptr<TfMain> AbreJanelaSemEsperar(const std::string &textoConexao, int32_t veiculo = 0, int32_t aba = 0);
bool EsperaConexao(TfMain &w, int ms = 20000);

QLineEdit *Campo(TfMain &w, int secao, int token);
void Consulta(TfMain &w, const QString &numero); // typed, then Enter
QString Veiculo(const char *utf8);               // texts from the database, as the window shows them

// A value that the field's type and the demo's rules accept, different from
// one round to the next.
QString ValorAceito(int32_t secao, int32_t token, int rodada);

// Every row of the value and control tables, for before/after comparisons.
std::vector<std::vector<std::string>> EstadoValores(const Banco &banco);
std::string Valor(const Banco &banco, int id, int secao, int token, const char *status);
int ContaControles(const Banco &banco, int id, int secao, const char *status);

// Makes inserts of control rows of one section fail (a trigger).
void FalhaAoInserirControle(const Banco &banco, int secao);

// Makes every statement of the given kind ("INSERT", "DELETE") on a table
// fail (a trigger), and takes that away again.
void Recusa(const Banco &banco, const std::string &operacao, const std::string &tabela);
void Aceita(const Banco &banco);

void RenomeiaTabela(const Banco &banco, const std::string &de, const std::string &para);

// PostgreSQL: ends every other session on the database (the window's).
void TerminaSessoes(const Banco &banco);

// Another operator's statement: true when it ran, false when the database
// refused it (a lock held by the window, for one).
bool TentaComoOutro(const Banco &banco, const std::string &sql);

// Runs f as soon as the next modal dialog is open.
void AoAbrirDialogo(std::function<void()> f);
// Drops the waits of AoAbrirDialogo for dialogs that never opened.
void EsqueceDialogos();

// Profile mode, then the first profile up; its number as shown.
QString MostraPrimeiroPerfil(TfMain &w);

// "Gravar Como Perfil" with the name typed in its dialog (if it opens).
void GravaComoPerfil(TfMain &w, const QString &nome);

// Changes to a directory of its own, where Dbvia's log lands.
void DiretorioDeTrabalho();

// A window test on a fresh demo database, with the window open and
// connected, for each test function.
class JanelaNoDemo : public QObject {
    Q_OBJECT
  protected:
    Banco banco;
    std::unique_ptr<TfMain> w;

  private slots:
    void initTestCase() { DiretorioDeTrabalho(); }
    void init() {
        banco = NovoBanco(Conteudo::Demo);
        w = AbreJanela(banco);
    }
    void cleanup() { w.reset(); }
};

} // namespace teste
