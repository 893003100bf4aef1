/*
 * Opens the window under test, works its controls, and reads or disturbs its database from outside
 * the window. Prompts are answered by a handler installed for the life of a Respostas, while real
 * modal dialogs are handled by a polling timer that has to be armed before the action that opens
 * them. Faults come from triggers, renamed tables or ended sessions, and the SQL is chosen by
 * database kind where the two dialects differ.
 */
#include "Apoio.h"

#include "janela/plataforma/Setas.h"
#include "janela/perfis/uGravaPerfil.h"
#include "janela/inicio/uConexao.h"
#include "texto/Cp1252.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QPointer>
#include <QTimer>
#include <filesystem>

namespace teste {

Respostas::Respostas() {
    // The handler is global and captures this object, so one Respostas should live at a time: a
    // second one takes the prompts over, and the end of either leaves none installed.
    plataforma::RespondeMensagem = [this](const plataforma::Mensagem &m) {
        mostradas.push_back(m);
        // With nothing queued, a prompt offering Ok and Cancel gets Ok, and one offering Yes and
        // No gets Yes.
        if (fila.empty()) return m.botoes.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
        auto b = fila.front();
        fila.pop_front();
        return b;
    };
}

Respostas::~Respostas() { plataforma::RespondeMensagem = nullptr; }

std::unique_ptr<TfMain> AbreJanelaSemEsperar(const std::string &texto, int32_t veiculo, int32_t aba) {
    // TARVIK_LOTES=nao runs a window one statement per call, as the program can be set to;
    // TARVIK_TEMPO_LIMITE shortens the time limit.
    auto w = std::make_unique<TfMain>(Configuracao{QString::fromStdString(texto), "", qEnvironmentVariable("TARVIK_LOTES"),
                                                   qEnvironmentVariable("TARVIK_TEMPO_LIMITE")},
                                      veiculo, aba);
    w->show();
    return w;
}

bool EsperaConexao(TfMain &w, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (LeStatus(w.Conexao) == 0 && !w.TentativaEmCurso()) return true;
        // Waiting this way keeps the event loop running, so the window's own timers and events go
        // on while the test waits.
        QTest::qWait(10);
    }
    return false;
}

std::unique_ptr<TfMain> AbreJanela(const Banco &banco, int32_t veiculo, int32_t aba) {
    auto w = AbreJanelaSemEsperar(banco.textoConexao, veiculo, aba);
    // qFatal ends the whole test program, so a caller never receives a window that has not
    // connected.
    if (!EsperaConexao(*w)) qFatal("a janela não conectou a %s", banco.textoConexao.c_str());
    return w;
}

QLineEdit *Campo(TfMain &w, int secao, int token) {
    // Gives null when the window has no such field, which tests use to check that a field is gone.
    return w.findChild<QLineEdit *>(QString("eCampo_%1_%2").arg(secao).arg(token));
}

void Consulta(TfMain &w, const QString &numero) {
    w.eVeiculo->setText(numero);
    QTest::keyClick(w.eVeiculo, Qt::Key_Return);
}

QString Veiculo(const char *utf8) { return QString::fromUtf8(utf8); }

QString ValorAceito(int32_t secao, int32_t token, int rodada) {
    if (secao == 25 && (token == 4 || token == 6 || token == 8 || token == 10))
        return QString("10.0.%1.%2").arg(rodada % 250 + 1).arg(token);
    if (secao == 25 && (token == 2 || token == 3)) return QString("texto%1").arg(rodada);
    return QString::number((rodada + token) % 2);
}

std::vector<std::vector<std::string>> EstadoValores(const Banco &banco) {
    auto v = Linhas(banco, "select IdVeiculo, Secao, Token, Status, Valor from tConfVeiculo order by 1, 2, 3, 4");
    auto c = Linhas(banco, "select IdSequencia, IdVeiculo, Secao, Status, Data, Ref1, Ref2 from tConfigCtrl order by 2, 3, 4, 5");
    auto p = Linhas(banco, "select IdPadrao, Nome from tPadrao order by 1");
    // Profile rows join the snapshot too, so comparing two of them also shows a profile that was
    // added, removed or renamed.
    v.insert(v.end(), c.begin(), c.end());
    v.insert(v.end(), p.begin(), p.end());
    return v;
}

std::string Valor(const Banco &banco, int id, int secao, int token, const char *status) {
    auto l = Linhas(banco, "select Valor from tConfVeiculo where IdVeiculo = " + std::to_string(id) + " and Secao = " +
                               std::to_string(secao) + " and Token = " + std::to_string(token) + " and Status = '" +
                               status + "'");
    // The marker keeps a missing row apart from a row whose value is empty.
    return l.empty() ? "<sem linha>" : l[0][0];
}

int ContaControles(const Banco &banco, int id, int secao, const char *status) {
    return std::stoi(Linhas(banco, "select count(*) from tConfigCtrl where IdVeiculo = " + std::to_string(id) +
                                       " and Secao = " + std::to_string(secao) + " and Status = '" + status + "'")[0][0]);
}

void FalhaAoInserirControle(const Banco &banco, int secao) {
    const std::string s = std::to_string(secao);
    if (banco.sgbd == Sgbd::Sqlite) {
        ExecutaCli(banco, "CREATE TRIGGER falha BEFORE INSERT ON tConfigCtrl WHEN NEW.Secao = " + s +
                              " BEGIN SELECT RAISE(ABORT, 'falha de teste'); END;");
    } else {
        // PostgreSQL needs a function behind the trigger. RETURN NEW lets rows of other sections
        // through; returning null would drop them silently.
        ExecutaCli(banco, "CREATE FUNCTION falha() RETURNS trigger AS $$ BEGIN IF NEW.Secao = " + s +
                              " THEN RAISE EXCEPTION 'falha de teste'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql;"
                              "CREATE TRIGGER falha BEFORE INSERT ON tConfigCtrl FOR EACH ROW EXECUTE FUNCTION falha();");
    }
}

// The trigger fires per row, so a statement that touches no row still succeeds. Its name is fixed:
// call Aceita before refusing something else, or the second creation clashes with the first.
void Recusa(const Banco &banco, const std::string &operacao, const std::string &tabela) {
    if (banco.sgbd == Sgbd::Sqlite) {
        ExecutaCli(banco, "CREATE TRIGGER recusa BEFORE " + operacao + " ON " + tabela +
                              " BEGIN SELECT RAISE(ABORT, 'recusado pelo teste'); END;");
    } else {
        ExecutaCli(banco, "CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado pelo teste'; "
                          "END $$ LANGUAGE plpgsql; CREATE TRIGGER recusa BEFORE " + operacao + " ON " + tabela +
                              " FOR EACH ROW EXECUTE FUNCTION recusa();");
    }
}

void Aceita(const Banco &banco) {
    // On PostgreSQL, CASCADE takes the trigger away along with its function, so the table need not
    // be named; the raised message level hides the notice about it.
    ExecutaCli(banco, banco.sgbd == Sgbd::Sqlite ? "DROP TRIGGER recusa;"
                                                 : "SET client_min_messages TO warning; DROP FUNCTION recusa() CASCADE");
}

void RenomeiaTabela(const Banco &banco, const std::string &de, const std::string &para) {
    ExecutaCli(banco, "ALTER TABLE " + de + " RENAME TO " + para);
}

void TerminaSessoes(const Banco &banco) {
    ExecutaCli(banco, "select pg_terminate_backend(pid) from pg_stat_activity where datname = current_database() "
                      "and pid <> pg_backend_pid()");
}

bool TentaComoOutro(const Banco &banco, const std::string &sql) {
    try {
        // The timeout turns a wait for a lock into an error after two seconds, so a lock held by
        // the window gives false instead of a hanging test.
        ExecutaCli(banco, banco.sgbd == Sgbd::Sqlite ? sql : "SET lock_timeout = '2s'; " + sql);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

namespace {
// A QPointer turns null once its timer is deleted, so EsqueceDialogos can go through waits that
// have already fired.
std::vector<QPointer<QTimer>> esperandoDialogo;
}

void AoAbrirDialogo(std::function<void()> f) {
    auto *t = new QTimer;
    t->setInterval(10);
    QObject::connect(t, &QTimer::timeout, [t, f] {
        if (QApplication::activeModalWidget() == nullptr) return;
        // Stopped before f runs, because f may spin the event loop itself and a timer still
        // ticking would then call it again.
        t->stop();
        t->deleteLater();
        f();
    });
    t->start();
    esperandoDialogo.emplace_back(t);
}

void EsqueceDialogos() {
    for (QPointer<QTimer> &t : esperandoDialogo)
        if (t) t->deleteLater();
    esperandoDialogo.clear();
}

QString MostraPrimeiroPerfil(TfMain &w) {
    QTest::mouseClick(w.rbPerfil, Qt::LeftButton);
    w.UpDown2->BotaoCima()->click();
    return w.lblPerfil->text();
}

void GravaComoPerfil(TfMain &w, const QString &nome) {
    // Armed before the click: a modal dialog runs its own event loop inside the click, and the
    // timer fires there.
    AoAbrirDialogo([&w, nome] {
        w.fGravaPerfil->Edit1->setText(nome);
        w.fGravaPerfil->Button1->click();
    });
    QTest::mouseClick(w.btnPerfil, Qt::LeftButton);
    EsqueceDialogos(); // refused before the name was asked
}

void DiretorioDeTrabalho() { std::filesystem::current_path(DiretorioTemporario()); }

} // namespace teste
