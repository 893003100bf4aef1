#include "InstanciaUnica.h"

#include "InteiroTexto.h"
#include "uConfig.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr int TamanhoMaximo = 64;

QString NomeBase() {
    QString tela = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY") + qgetenv("DISPLAY"));
    if (tela.isEmpty()) tela = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    tela.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + "/" + uConfig::NomeMutex + "-" + QString::number(getuid()) + "-" + tela;
}

} // namespace

QByteArray MontaEntrega(const Entrega &e) {
    return QByteArray::number(e.veiculo) + ' ' + QByteArray::number(e.aba) + '\n';
}

std::optional<Entrega> LeEntrega(const QByteArray &mensagem) {
    if (mensagem.size() > TamanhoMaximo || !mensagem.endsWith('\n')) return std::nullopt;
    const QList<QByteArray> partes = mensagem.chopped(1).split(' ');
    if (partes.size() != 2) return std::nullopt;
    auto veiculo = TextoParaInteiro(std::string_view(partes[0].constData(), static_cast<size_t>(partes[0].size())));
    auto aba = TextoParaInteiro(std::string_view(partes[1].constData(), static_cast<size_t>(partes[1].size())));
    if (!veiculo || !aba || *aba < 0 || *aba > 5) return std::nullopt;
    return Entrega{*veiculo, *aba};
}

InstanciaUnica::InstanciaUnica(QObject *pai) : QObject(pai), nomeBase(NomeBase()) {}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::TomaPosse() {
    trava = std::make_unique<QLockFile>(nomeBase + ".lock");
    trava->setStaleLockTime(0);
    if (!trava->tryLock(0)) return false;
    servidor = new QLocalServer(this);
    servidor->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(nomeBase + ".sock"); // a leftover of a crashed run; we hold the lock
    servidor->listen(nomeBase + ".sock");
    connect(servidor, &QLocalServer::newConnection, this, &InstanciaUnica::Atende);
    return true;
}

void InstanciaUnica::Atende() {
    while (QLocalSocket *s = servidor->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine() && s->bytesAvailable() <= TamanhoMaximo) return; // the rest is on its way
            QByteArray recebido = s->readLine(TamanhoMaximo + 1);
            s->disconnectFromServer();
            if (auto e = LeEntrega(recebido)) emit Recebido(e->veiculo, e->aba);
        });
    }
}

void InstanciaUnica::EntregaAoPrimeiro(const Entrega &e) {
    QLocalSocket s;
    s.connectToServer(nomeBase + ".sock");
    if (!s.waitForConnected(2000)) return;
    s.write(MontaEntrega(e));
    s.waitForBytesWritten(2000);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(1000);
}
