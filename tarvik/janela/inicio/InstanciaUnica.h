// One running instance per user and display: a lock file decides, and a
// local socket carries a second start's vehicle and tab to the first.
#pragma once

#include "Entrega.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <memory>
#include <optional>

class QLocalServer;

class InstanciaUnica : public QObject {
    Q_OBJECT
  public:
    explicit InstanciaUnica(QObject *pai = nullptr);
    ~InstanciaUnica() override;
    // True when this process goes on to open its window: as the first
    // instance, then listening, or alone when the feature is refused.
    bool TomaPosse();
    // Why there is no single instance, when it is refused: without a folder
    // of the user's own, another user could take the names first.
    const QString &Recusa() const { return recusa; }
    // Second instance: hands the numbers over; nothing happens when no
    // first instance answers.
    void EntregaAoPrimeiro(const Entrega &e);

  signals:
    void Recebido(int32_t veiculo, int32_t aba);

  private:
    void Atende();
    QString nomeBase;
    QString recusa;
    std::unique_ptr<QLockFile> trava;
    QLocalServer *servidor = nullptr;
};
