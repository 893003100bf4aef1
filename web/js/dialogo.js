// A modal question with buttons; resolves with the chosen button's value
// (Esc: the last button's, which is always the safe one).
import { $, el, limpa, poe, texto } from './dom.js';

export function pergunta(titulo, corpo, botoes, foco = null) {
  const dialogo = $('dialogo');
  texto($('dialogo-titulo'), titulo);
  poe(limpa($('dialogo-corpo')), corpo);
  const lugar = limpa($('dialogo-botoes'));
  for (const b of botoes)
    lugar.append(el('button', { value: b.valor, class: b.classe || '', type: 'submit' }, b.texto));
  const seguro = botoes[botoes.length - 1].valor;
  return new Promise((resolve) => {
    dialogo.addEventListener('close', () => resolve(dialogo.returnValue || seguro), { once: true });
    dialogo.returnValue = '';
    dialogo.showModal();
    (foco || lugar.querySelector(`button[value="${seguro}"]`))?.focus();
  });
}

export async function confirma(titulo, mensagem, sim = 'Continuar') {
  const r = await pergunta(titulo, el('p', {}, mensagem), [
    { valor: 'sim', texto: sim, classe: 'principal' },
    { valor: 'nao', texto: 'Cancelar' },
  ]);
  return r === 'sim';
}

// A name asked for (a new profile's); null when cancelled.
export async function pedeTexto(titulo, rotulo, inicial = '') {
  const entrada = el('input', { id: 'dialogo-texto', value: inicial, autocomplete: 'off' });
  const r = await pergunta(titulo, [el('label', { for: 'dialogo-texto' }, rotulo), entrada], [
    { valor: 'ok', texto: 'Gravar', classe: 'principal' },
    { valor: 'cancelar', texto: 'Cancelar' },
  ], entrada);
  return r === 'ok' ? entrada.value : null;
}
