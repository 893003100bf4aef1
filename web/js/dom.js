// Building the page from data: every text from the server enters the DOM as
// a text node, never as markup.

// el('td', {class: 'x', onclick: f}, 'texto', outroElemento)
export function el(tag, atributos = {}, ...filhos) {
  const e = document.createElement(tag);
  for (const [nome, valor] of Object.entries(atributos)) {
    if (valor === undefined || valor === null || valor === false) continue;
    if (nome.startsWith('on') && typeof valor === 'function') e.addEventListener(nome.slice(2), valor);
    else if (nome === 'class') e.className = valor;
    else if (nome in e && typeof valor !== 'string') e[nome] = valor;
    else e.setAttribute(nome, valor === true ? '' : String(valor));
  }
  poe(e, ...filhos);
  return e;
}

// Appends children: strings become text nodes.
export function poe(pai, ...filhos) {
  for (const f of filhos.flat()) {
    if (f === undefined || f === null || f === false) continue;
    pai.append(f instanceof Node ? f : document.createTextNode(String(f)));
  }
  return pai;
}

export function limpa(e) {
  e.replaceChildren();
  return e;
}

export function texto(e, t) {
  e.textContent = t ?? '';
  return e;
}

export const $ = (id) => document.getElementById(id);

// "2 alterações", "1 alteração"
export function plural(n, um, varios) {
  return `${n} ${n === 1 ? um : varios}`;
}
