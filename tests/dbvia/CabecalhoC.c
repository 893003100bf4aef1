/* The library's header compiles as C, with nothing before it. */
#include "dbvia.h"

#include <stdio.h>

int main(void) {
    TConexaoSql c = {0};
    int32_t r = DesConectar(&c);
    printf("%d\n", (int)r);
    return r == 1 && c.hEnv == NULL ? 0 : 1;
}
