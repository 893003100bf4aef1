// The window's start-up: the hand-off to a running window.
#include "janela/inicio/InstanciaUnica.h"

#include <gtest/gtest.h>

TEST(Entrega, MensagemVerificada) {
    EXPECT_EQ(MontaEntrega({100000, 2}), QByteArray("100000 2\n"));
    auto e = LeEntrega("100000 2\n");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->veiculo, 100000);
    EXPECT_EQ(e->aba, 2);
    // The form is strict: two numbers, one space between, one closing newline. 6 and -1 fall
    // outside the second number's range.
    for (const char *ruim : {"100000 6\n", "100000 -1\n", "1 2 3\n", "abc 1\n", "100000 2", "1  2\n", "", "\n"})
        EXPECT_FALSE(LeEntrega(ruim)) << ruim;
    // A number of a hundred digits must be refused.
    EXPECT_FALSE(LeEntrega(QByteArray(100, '1') + " 2\n"));
}
