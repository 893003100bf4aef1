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
    // True when this process is the first instance; it then listens.
    bool TomaPosse();
    // Second instance: hands the numbers over; nothing happens when no
    // first instance answers.
    void EntregaAoPrimeiro(const Entrega &e);

  signals:
    void Recebido(int32_t veiculo, int32_t aba);

  private:
    void Atende();
    QString nomeBase;
    std::unique_ptr<QLockFile> trava;
    QLocalServer *servidor = nullptr;
};
