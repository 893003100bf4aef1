// Program-wide constants and the command line.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace uConfig {

inline const QString TituloJanela = QString::fromUtf8("Configuração dos Parâmetros do Veículo - Versão 3.08");
inline const QString TituloAplicacao = QString::fromUtf8("Configuração do Orvel");
inline const QString NomeMutex = QStringLiteral("ConfiguradorQuarvo");
constexpr int32_t VersaoMinima = 2;
constexpr int32_t RevisaoMinima = 10;
inline const std::array<QString, 6> CodigosSecao = {"14", "15", "16", "17", "18", "25"};

inline const QString TituloUso = QStringLiteral("Configurador dos Rastreadores Orvel");
inline const QString TextoUso = QString::fromUtf8(
    "Erro nos Parametros da Aplicação.\n\nUse       : Tarvik [Veiculo] [Seção]\n\n"
    "Seção 14  : Sensores e Atuadores \nSeção 15  : Opções do Menu do Console \n"
    "Seção 16  : Comunicação do Celular \nSeção 17  : GPS e Hodômetro \nSeção 18  : Modo de Economia \n\n"
    "Seção 25  : Conexão com a Central \n\nExemplo 1 : Tarvik \nExemplo 2 : Tarvik 100000\n"
    "Exemplo 3 : Tarvik 100000 16");

} // namespace uConfig

struct ParametrosIniciais {
    int32_t VeiculoInicial = 0;
    int32_t AbaInicial = 0;
};

// 0 valid (also empty), 1 more than two parameters, 3 a bad vehicle number
// or section code. The parameters exclude the program name.
int LeParametros(const QStringList &parametros, ParametrosIniciais &saida);
