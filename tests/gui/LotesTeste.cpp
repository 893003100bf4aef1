// Saves and lookups in batches (PostgreSQL's driver takes several
// statements per call): the same outcome as one statement per call, and the
// round trips that batches are for.
#include "Apoio.h"
#include "nucleo/banco/uBDados.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace teste;

namespace {

// What the operator sees and what the database holds after a save.
struct Desfecho {
    std::vector<QString> mensagens;
    bool quadroDeRegras = false;
    QString regra;
    std::vector<std::vector<std::string>> valores;

    bool operator==(const Desfecho &) const = default;
};

struct Caso {
    const char *nome;
    std::string preparo; // SQL run on the fresh database first
    std::vector<std::pair<std::pair<int, int>, QString>> digitados;
    bool grava;
    QString mensagem; // the box shown, if any
    QString regra;    // the rule's message in the window, if any
};

Desfecho Salva(const Caso &caso, bool lotes) {
    qputenv("TARVIK_LOTES", lotes ? "" : "nao");
    const Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
    if (!caso.preparo.empty()) ExecutaCli(banco, caso.preparo);
    auto w = AbreJanela(banco);
    qunsetenv("TARVIK_LOTES");
    Consulta(*w, "100000");
    for (const auto &[campo, texto] : caso.digitados) Campo(*w, campo.first, campo.second)->setText(texto);
    Desfecho d;
    {
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        for (const auto &m : r.mostradas) d.mensagens.push_back(m.texto);
    }
    d.quadroDeRegras = w->gbMsg->isVisible();
    d.regra = d.quadroDeRegras ? w->mMsg->toPlainText() : QString();
    // The control rows' date is the clock's: only which rows exist is compared.
    d.valores = Linhas(banco, "select IdVeiculo, Secao, Token, Status, Valor from tConfVeiculo order by 1, 2, 3, 4");
    const auto controles = Linhas(banco, "select IdVeiculo, Secao, Status from tConfigCtrl order by 1, 2, 3");
    d.valores.insert(d.valores.end(), controles.begin(), controles.end());
    return d;
}

const std::string RegraInvalida =
    "update tDEf_VeiculoConfig set Regra = 'select x from tabela_que_nao_existe where y = ''%3:s''' "
    "where Secao = 14 and Token = 1 and Rastreador = 1310;";

} // namespace

class LotesTeste : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        DiretorioDeTrabalho();
        if (SgbdDoTeste() != Sgbd::Postgresql) QSKIP("o driver do SQLite aceita um comando por chamada");
    }

    // Each case saved on a fresh database in batches and one statement per
    // call: the operator sees the same and the database ends the same.
    void mesmoDesfechoComESemLotes() {
        const QString naoConfirmou = QString::fromUtf8("O servidor não confirmou a gravação.\nAs alterações não foram gravadas.");
        const QString falhou = QString::fromUtf8("A regra armazenada deste campo falhou no servidor.");
        const std::vector<Caso> casos{
            {"regra que não é SQL válido", RegraInvalida, {{{14, 1}, "40"}}, false, {}, falhou},
            {"regra inválida e outra que recusa", RegraInvalida, {{{14, 1}, "40"}, {{14, 9}, "130"}}, false, {},
             QString::fromUtf8("Limite acima de 120 km/h não é permitido")},
            {"regra de dois comandos: vale o primeiro resultado",
             "update tDEf_VeiculoConfig set Regra = 'select ''''; select ''recusado''' where Secao = 14 and Token = 1 "
             "and Rastreador = 1310;",
             {{{14, 1}, "40"}}, true, {}, {}},
            // Joined, the two would make one valid text: "select '' /* ... */ ; select ...".
            {"duas regras que juntas fariam outro comando",
             "update tDEf_VeiculoConfig set Regra = 'select '''' /* antiga: select 1' where Secao = 14 and Token = 1 "
             "and Rastreador = 1310; update tDEf_VeiculoConfig set Regra = '*/ ; select case when %3:s > 120 then ''acima'' "
             "else '''' end' where Secao = 14 and Token = 9 and Rastreador = 1310;",
             {{{14, 1}, "40"}, {{14, 9}, "50"}}, false, {}, falhou},
            // Two results and none: counted together they pair, each with the other's answer.
            {"regra de dois comandos ao lado de uma vazia",
             "update tDEf_VeiculoConfig set Regra = 'select ''''; select ''''' where Secao = 14 and Token = 1 "
             "and Rastreador = 1310; update tDEf_VeiculoConfig set Regra = '/* nada */' where Secao = 14 and "
             "Token = 9 and Rastreador = 1310;",
             {{{14, 1}, "40"}, {{14, 9}, "50"}}, false, {}, falhou},
            {"commit recusado por uma restrição adiada",
             "CREATE FUNCTION recusa() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'recusado no commit'; END $$ "
             "LANGUAGE plpgsql; CREATE CONSTRAINT TRIGGER recusa AFTER INSERT ON tConfigCtrl DEFERRABLE INITIALLY "
             "DEFERRED FOR EACH ROW EXECUTE FUNCTION recusa();",
             {{{14, 2}, "0"}}, false, naoConfirmou, {}},
        };
        for (const Caso &caso : casos) {
            const Desfecho umAUm = Salva(caso, false);
            const Desfecho emLotes = Salva(caso, true);
            QVERIFY2(emLotes == umAUm, caso.nome);
            QCOMPARE(emLotes.mensagens.empty() ? QString() : emLotes.mensagens.front(), caso.mensagem);
            QCOMPARE(emLotes.regra, caso.regra);
            const Desfecho nada = Salva({caso.nome, caso.preparo, {}, true, {}, {}}, true);
            QVERIFY2((emLotes.valores != nada.valores) == caso.grava, caso.nome);
        }
    }

    // A lookup in one call to the server, a save of every field with its
    // rules and the reload in four, whatever the number of fields.
    void idasEVoltas() {
        const Banco banco = NovoBanco(Conteudo::Demo, Sgbd::Postgresql);
        auto w = AbreJanela(banco);
        uint64_t antes = TBDados::ChamadasEnviadas();
        Consulta(*w, "100060");
        QCOMPARE(TBDados::ChamadasEnviadas() - antes, uint64_t(1));
        QCOMPARE(w->eNomeVeiculo->text().isEmpty(), false);
        int k = 0;
        for (TLista *e = w->ListaCampos(); e; e = e->Prox, ++k)
            w->EditsCampo[size_t(k)]->setText(ValorAceito(e->Secao, e->Token, 1));
        antes = TBDados::ChamadasEnviadas();
        Respostas r;
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QVERIFY2(r.mostradas.empty(), r.mostradas.empty() ? "" : qPrintable(r.mostradas[0].texto));
        QCOMPARE(TBDados::ChamadasEnviadas() - antes, uint64_t(4));
        QCOMPARE(Valor(banco, 100060, 14, 1, "P"), ValorAceito(14, 1, 1).toStdString());
        QCOMPARE(Valor(banco, 100060, 25, 2, "P"), std::string("texto1"));
        QCOMPARE(w->btnSalvar->isEnabled(), false);

        // A profile has no tracker model: its save looks for no rule.
        QCOMPARE(MostraPrimeiroPerfil(*w), QString("-1"));
        Campo(*w, 14, 1)->setText("45");
        antes = TBDados::ChamadasEnviadas();
        QTest::mouseClick(w->btnSalvar, Qt::LeftButton);
        QVERIFY2(r.mostradas.empty(), r.mostradas.empty() ? "" : qPrintable(r.mostradas[0].texto));
        QCOMPARE(TBDados::ChamadasEnviadas() - antes, uint64_t(2 + 2)); // no rules to run; the reload is not batched
        QCOMPARE(Valor(banco, -1, 14, 1, "F"), std::string("45"));
    }
};

QTEST_MAIN(LotesTeste)
#include "LotesTeste.moc"
