/*
 * Lets a single process hold a lock file and listen on a local socket, both named from the same
 * nomeBase. TomaPosse comes first; where it returns false, EntregaAoPrimeiro can send its numbers
 * through the socket, and Atende in the holder turns them into the signal Recebido.
 */
#include "InstanciaUnica.h"

#include "uConfig.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <unistd.h>

namespace {

QString NomeBase() {
    QString tela = QString::fromLocal8Bit(qgetenv("WAYLAND_DISPLAY") + qgetenv("DISPLAY"));
    if (tela.isEmpty()) tela = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
    // WAYLAND_DISPLAY may hold a path; with its slashes turned into "_" the result stays a single
    // file name.
    tela.replace(QRegularExpression("[^A-Za-z0-9_.-]"), "_");
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + "/" + uConfig::NomeMutex + "-" + QString::number(getuid()) + "-" + tela;
}

} // namespace

InstanciaUnica::InstanciaUnica(QObject *pai) : QObject(pai), nomeBase(NomeBase()) {}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::TomaPosse() {
    trava = std::make_unique<QLockFile>(nomeBase + ".lock");
    // Zero turns off expiry by age, since the first instance may run for days; QLockFile still
    // takes over a lock whose process is gone.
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
            if (!s->canReadLine() && s->bytesAvailable() <= TamanhoMaximoEntrega) return; // the rest is on its way
            // Reached with a whole line or with more than TamanhoMaximoEntrega bytes, so a line
            // that never ends is not waited for.
            QByteArray recebido = s->readLine(TamanhoMaximoEntrega + 1);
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
    // s lives on the stack, so the bytes must leave before the function returns.
    s.waitForBytesWritten(2000);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(1000);
}
