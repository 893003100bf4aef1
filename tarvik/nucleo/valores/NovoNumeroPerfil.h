// The number of a new profile: from -1 down, past every number in use met
// in descending order (those at 0 or above are not profiles and are passed
// over); the first number that differs ends the search.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

int32_t NovoNumeroPerfil(const std::function<std::optional<int32_t>()> &proximoEmUso);
