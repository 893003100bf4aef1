// Logging in and out. On a database with logins the login form; on the
// demo the printed link (or its token pasted). The login and the database
// are shown while the session lasts.
import { api, defineCsrf, ErroApi } from './api.js';
import { $, texto } from './dom.js';

export async function sessaoAtual() {
  try {
    return await api.get('/api/v1/sessao', { semSessao: true });
  } catch (e) {
    if (e instanceof ErroApi && e.status === 401) return null;
    throw e;
  }
}

export function mostraQuem(sessao) {
  defineCsrf(sessao.csrf);
  texto($('quem-login'), sessao.login ? `Login: ${sessao.login}` : 'Sem login (banco de demonstração)');
  texto($('quem-banco'), `Banco: ${sessao.banco}`);
  $('quem').hidden = false;
}

// Shows the form; resolves with the session once logged in.
export function pedeEntrada(mensagem = '') {
  const secao = $('entrada'), erro = $('erro-entrada');
  $('quem').hidden = true;
  secao.hidden = false;
  texto(erro, mensagem);
  erro.hidden = !mensagem;
  $('login').focus();
  return new Promise((resolve) => {
    const entra = async (corpo) => {
      try {
        const sessao = await api.post('/api/v1/sessao', corpo, { semSessao: true });
        $('senha').value = '';
        $('token').value = '';
        secao.hidden = true;
        erro.hidden = true;
        $('form-entrada').onsubmit = $('form-token').onsubmit = null;
        resolve(sessao);
      } catch (e) {
        if (!(e instanceof ErroApi)) throw e;
        texto(erro, e.message);
        erro.hidden = false;
      }
    };
    $('form-entrada').onsubmit = (ev) => {
      ev.preventDefault();
      entra({ login: $('login').value.trim(), senha: $('senha').value });
    };
    $('form-token').onsubmit = (ev) => {
      ev.preventDefault();
      entra({ token: $('token').value.trim() });
    };
  });
}

export async function sai() {
  try {
    await api.apaga('/api/v1/sessao');
  } catch (e) {
    if (!(e instanceof ErroApi)) throw e;
  }
}
