// The real message box: its buttons in Portuguese, left to right in the
// order its text names them, and the one clicked is the one answered.
#include "janela/plataforma/Mensagens.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

// The texts of the open box's buttons, left to right; then clicks the one
// with the given text.
QStringList BotoesEClica(const QString &clicar) {
    QStringList textos;
    // Runs from a timer inside the box's own event loop, so the open box is the active modal
    // widget; with none, the placeholder text makes the caller's label comparison fail.
    auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!caixa) return {"<nenhuma caixa>"};
    auto botoes = caixa->findChildren<QPushButton *>();
    // findChildren follows the object tree, not the screen, so x decides the order.
    std::sort(botoes.begin(), botoes.end(), [](QPushButton *a, QPushButton *b) { return a->x() < b->x(); });
    // Every label is read before the click, which closes the box.
    for (QPushButton *b : botoes)
        textos << b->text();
    // The label must match in full, "&" included: "Sim" would not find "&Sim".
    for (QPushButton *b : botoes)
        if (b->text() == clicar) b->click();
    return textos;
}

} // namespace

class MensagensTeste : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test pairs this with the slot of the same name without "_data"; each row fills the
    // columns in the order declared here.
    void botoesEmPortuguesNaOrdemDoTexto_data() {
        QTest::addColumn<int>("botoes");
        QTest::addColumn<QList<int>>("ordem");
        QTest::addColumn<QStringList>("esperados");
        QTest::addColumn<QString>("clicar");
        QTest::addColumn<int>("resposta");
        QTest::newRow("sim e não") << int(QMessageBox::Yes | QMessageBox::No) << QList<int>{}
                                   << QStringList{"&Sim", QString::fromUtf8("&Não")}
                                   << QString::fromUtf8("&Não") << int(QMessageBox::No);
        // Button flags are a bit set and carry no order, so this row passes its order separately.
        QTest::newRow("conflito") << int(QMessageBox::Discard | QMessageBox::Save | QMessageBox::Cancel)
                                  << QList<int>{QMessageBox::Discard, QMessageBox::Save, QMessageBox::Cancel}
                                  << QStringList{"&Descartar", "&Salvar", "&Cancelar"} << "&Salvar"
                                  << int(QMessageBox::Save);
        QTest::newRow("ok") << int(QMessageBox::Ok) << QList<int>{} << QStringList{"OK"} << "OK"
                            << int(QMessageBox::Ok);
    }
    void botoesEmPortuguesNaOrdemDoTexto() {
        QFETCH(int, botoes);
        QFETCH(QList<int>, ordem);
        QFETCH(QStringList, esperados);
        QFETCH(QString, clicar);
        QFETCH(int, resposta);
        plataforma::Mensagem m{
            "texto",         "titulo", QMessageBox::Question, QMessageBox::StandardButtons(botoes),
            QMessageBox::No, {}};
        for (int b : ordem)
            m.ordem.push_back(static_cast<QMessageBox::StandardButton>(b));
        QStringList vistos;
        // Armed before the call below, which blocks until the box is answered; the captured locals
        // are still alive when it fires.
        QTimer::singleShot(50, [&] { vistos = BotoesEClica(clicar); });
        const QMessageBox::StandardButton r = plataforma::MostraMensagem(nullptr, m);
        QCOMPARE(vistos, esperados);
        QCOMPARE(int(r), resposta);
    }

    // Escape answers No (or Cancel): never the destructive choice.
    void escapeEscolheONao() {
        QTimer::singleShot(50, [] {
            if (QWidget *caixa = QApplication::activeModalWidget()) QTest::keyClick(caixa, Qt::Key_Escape);
        });
        // The fifth value is Yes here, yet Escape must give No: the answer to Escape does not come
        // from that value.
        const auto r =
            plataforma::MostraMensagem(nullptr, {"apagar?", "titulo", QMessageBox::Question,
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
        QCOMPARE(r, QMessageBox::No);
    }
};

// Widgets need a QApplication, which this macro creates before running the slots.
QTEST_MAIN(MensagensTeste)
#include "MensagensTeste.moc"
