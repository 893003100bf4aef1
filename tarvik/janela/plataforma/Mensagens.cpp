/*
 * Shows the program's prompts as modal Qt boxes with Portuguese button texts. MostraMensagem first
 * offers the message to RespondeMensagem and, when that is unset, builds the box from the flags
 * and order in Mensagem, runs it and maps the clicked widget back to its standard button. Bipe
 * sounds the system beep and keeps a count that BipesDados reads.
 */
#include "Mensagens.h"

#include <QApplication>
#include <QPushButton>

namespace plataforma {

std::function<QMessageBox::StandardButton(const Mensagem &)> RespondeMensagem;

namespace {
int bipes = 0;
}

QString TextoDoBotao(QMessageBox::StandardButton b) {
    switch (b) {
    case QMessageBox::Ok: return "OK";
    case QMessageBox::Yes: return "&Sim";
    case QMessageBox::No: return QString::fromUtf8("&Não");
    case QMessageBox::Save: return "&Salvar";
    case QMessageBox::Discard: return "&Descartar";
    case QMessageBox::Cancel: return "&Cancelar";
    case QMessageBox::Retry: return "&Tentar de novo";
    case QMessageBox::Ignore: return "&Ignorar";
    case QMessageBox::Abort: return "&Abortar";
    case QMessageBox::Close: return "&Fechar";
    default: return {};
    }
}

namespace {

// An explicit ordem wins over botoes; otherwise the flags are walked in this fixed sequence. Flags
// Cancel, No and Yes give Yes, No, Cancel.
std::vector<QMessageBox::StandardButton> Ordem(const Mensagem &m) {
    if (!m.ordem.empty()) return m.ordem;
    std::vector<QMessageBox::StandardButton> ordem;
    for (QMessageBox::StandardButton b :
         {QMessageBox::Ok, QMessageBox::Yes, QMessageBox::No, QMessageBox::Save, QMessageBox::Discard,
          QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Abort, QMessageBox::Close,
          QMessageBox::Cancel})
        if (m.botoes.testFlag(b)) ordem.push_back(b);
    return ordem;
}

} // namespace

QMessageBox::StandardButton MostraMensagem(QWidget *pai, const Mensagem &m) {
    if (RespondeMensagem) return RespondeMensagem(m);
    QMessageBox caixa(m.icone, m.titulo, m.texto, QMessageBox::NoButton, pai);
    // Buttons of one role keep the order they were added in, whatever the
    // desktop's layout puts first.
    std::vector<std::pair<QAbstractButton *, QMessageBox::StandardButton>> botoes;
    for (QMessageBox::StandardButton b : Ordem(m)) {
        QPushButton *botao = caixa.addButton(TextoDoBotao(b), QMessageBox::ActionRole);
        botao->setObjectName(QString("botao%1").arg(static_cast<int>(b)));
        botoes.emplace_back(botao, b);
        if (b == m.padrao) caixa.setDefaultButton(botao);
        // Esc needs an explicit button because ActionRole tells Qt nothing about which one
        // cancels. Cancel takes it, No stands in when there is no Cancel, and Ok does when it was
        // added first; with Ok then Cancel, the later call replaces the earlier one.
        if (b == QMessageBox::Cancel || (b == QMessageBox::No && !m.botoes.testFlag(QMessageBox::Cancel)) ||
            (b == QMessageBox::Ok && botoes.size() == 1))
            caixa.setEscapeButton(botao);
    }
    caixa.exec();
    for (const auto &[botao, b] : botoes)
        if (caixa.clickedButton() == botao) return b;
    return m.botoes.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : m.padrao;
}

void Bipe() {
    ++bipes;
    QApplication::beep();
}

int BipesDados() { return bipes; }

} // namespace plataforma
