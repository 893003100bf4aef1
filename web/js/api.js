// The server's API: fetch with the session's CSRF token on every change,
// JSON in and out, failures as ErroApi with the server's kind and message.

let csrf = '';
let aoPerderSessao = () => {};

export class ErroApi extends Error {
  constructor(status, corpo) {
    super(corpo.mensagem || `Resposta inesperada do servidor (${status}).`);
    this.status = status;
    this.tipo = corpo.tipo || '';
    this.corpo = corpo;
  }
}

export function defineCsrf(token) {
  csrf = token || '';
}

// Called on a 401 of any request but logging in: the session is gone.
export function quandoPerderSessao(f) {
  aoPerderSessao = f;
}

async function pede(metodo, caminho, corpo, { semSessao = false } = {}) {
  const opcoes = { method: metodo, headers: {}, credentials: 'same-origin', cache: 'no-store' };
  if (metodo !== 'GET') opcoes.headers['X-CSRF-Token'] = csrf;
  if (corpo !== undefined) {
    opcoes.headers['Content-Type'] = 'application/json';
    opcoes.body = JSON.stringify(corpo);
  }
  let resposta;
  try {
    resposta = await fetch(caminho, opcoes);
  } catch {
    throw new ErroApi(0, { tipo: 'rede', mensagem: 'O servidor não respondeu: verifique a rede e tente de novo.' });
  }
  const dados = (resposta.headers.get('Content-Type') || '').startsWith('application/json')
    ? await resposta.json().catch(() => ({}))
    : {};
  if (!resposta.ok) {
    const erro = new ErroApi(resposta.status, dados);
    if (resposta.status === 401 && !semSessao) aoPerderSessao(erro);
    throw erro;
  }
  return dados;
}

export const api = {
  get: (caminho, opcoes) => pede('GET', caminho, undefined, opcoes),
  post: (caminho, corpo, opcoes) => pede('POST', caminho, corpo, opcoes),
  apaga: (caminho) => pede('DELETE', caminho),
};

// A query string from an object, empty values left out.
export function consulta(parametros) {
  const p = new URLSearchParams();
  for (const [k, v] of Object.entries(parametros)) if (v !== undefined && v !== null && v !== '') p.set(k, v);
  const s = p.toString();
  return s ? `?${s}` : '';
}

export function caminhoDoAlvo(alvo) {
  return `/api/v1/${alvo.tipo === 'perfil' ? 'perfis' : 'veiculos'}/${alvo.numero}`;
}
