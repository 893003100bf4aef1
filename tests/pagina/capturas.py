#!/usr/bin/python3
"""Pictures of the web page for the README (scripts/capturas-pagina.sh):
a vehicle, a rule's message beside its field, a fleet dry run. Headless
Chromium on the real server and a fresh demo database.
  tests/pagina/capturas.py PASTA"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import apoio  # noqa: E402
from apoio import espera  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

pasta = sys.argv[1]
banco = apoio.Banco()
banco.gera_frota(200000, 60)
servidor = apoio.Servidor(banco)
nav = apoio.navegador()
nav.set_window_size(1280, 1000)


def foto(nome):
    caminho = os.path.join(pasta, f'{nome}.png')
    nav.execute_script('document.activeElement && document.activeElement.blur()')
    nav.save_screenshot(caminho)
    print(caminho)


def id(ident):
    return espera(lambda: nav.find_element(By.ID, ident).is_displayed() and nav.find_element(By.ID, ident))


try:
    nav.get(servidor.entrada())
    id('busca-veiculo').send_keys('100000', Keys.ENTER)
    espera(lambda: id('veiculo-numero').text == '100000')
    foto('pagina-veiculo')

    limite = id('campo-veiculo-14-9')
    limite.send_keys(Keys.CONTROL, 'a')
    limite.send_keys('150')
    ignicao = id('campo-veiculo-14-1')
    ignicao.send_keys(Keys.CONTROL, 'a')
    ignicao.send_keys('45')
    id('salvar-veiculo').click()
    id('falha-veiculo-14-9')
    foto('pagina-regra')

    id('restaurar-veiculo').click()
    id('aba-lote').click()
    id('lote-de').send_keys('200000')
    id('lote-ate').send_keys('200059')
    id('lote-perfil').find_element(By.CSS_SELECTOR, 'option[value="-1"]').click()
    id('lote-simular').click()
    try:
        espera(lambda: len(nav.find_elements(By.CSS_SELECTOR, '#tabela-lote tbody tr')) > 0, 20)
        nav.set_window_size(1280, 1300)
        nav.execute_script('window.scrollTo(0, 0)')
        foto('pagina-lote')
    except AssertionError:
        print('sem a simulação do lote: o servidor não a tem (POST /api/v1/lotes)', file=sys.stderr)
finally:
    nav.quit()
    servidor.para()
    banco.fecha()
