" quillo for Vim: fill Japanese mail with kinsoku and jump to what quillo
" reports.
"
"   :[range]QuilloReflow  re-fill the lines of a mail in place, each at its
"                         quoting depth (default: the whole buffer)
"   :[range]QuilloPost  post-process the lines (a reply text into mail)
"   :[range]QuilloPre   pre-process them (a received mail into a reply text)
"   :QuilloCheck        post-process the buffer without changing it and put
"                       the reports into the quickfix list
"
" The range commands put their reports into the quickfix list too (:cn,
" :copen). In mail buffers 'formatprg' is quillo --reflow, so gq re-fills
" the lines it moves over, quoted or not; set g:quillo_no_formatprg to leave
" it alone.
" g:quillo_program names the program (default "quillo").
if exists('g:loaded_quillo')
  finish
endif
let g:loaded_quillo = 1

function! s:program() abort
  return shellescape(get(g:, 'quillo_program', 'quillo'))
endfunction

" Runs quillo with `args` on the lines first..last. Returns [status,
" output lines, report lines]; reports come from standard error alone, so
" they never mix with the text.
function! s:run(args, first, last) abort
  let errors = tempname()
  let out = systemlist('{ ' . s:program() . ' ' . a:args . ' 2>' . shellescape(errors) . '; }',
        \ getline(a:first, a:last))
  let status = v:shell_error
  let reports = filereadable(errors) ? readfile(errors) : []
  call delete(errors)
  return [status, out, reports]
endfunction

" The reports as quickfix items: "<stdin>:N: warning: ..." is line N of
" the range (or, after a run that fills, the output line it names),
" and no further than lastLine.
function! s:items(reports, first, lastLine, useOutputLine) abort
  let items = []
  for report in a:reports
    let m = matchlist(report, '^\(.\{-}\):\(\d\+\): warning: \(.*\)$')
    if empty(m)
      call add(items, {'text': report, 'valid': 0})
      continue
    endif
    let item = {'text': m[3], 'type': 'W'}
    if m[1] ==# '<stdin>'
      let line = str2nr(m[2])
      let output = matchlist(m[3], '(output line \(\d\+\))$')
      if a:useOutputLine && !empty(output)
        let line = str2nr(output[1])
      endif
      let item.bufnr = bufnr('%')
      let item.lnum = min([a:first - 1 + line, a:lastLine])
    else
      let item.filename = m[1]
      let item.lnum = str2nr(m[2])
    endif
    call add(items, item)
  endfor
  return items
endfunction

function! s:report(items) abort
  call setqflist([], 'r', {'title': 'quillo', 'items': a:items})
  if !empty(a:items)
    echohl WarningMsg | echo 'quillo: ' . len(a:items) . ' report(s); :copen lists them' | echohl None
  endif
endfunction

function! s:filter(args, first, last) abort
  let [status, out, reports] = s:run(a:args, a:first, a:last)
  if status != 0
    " Nothing is replaced by a run that did not finish.
    echohl ErrorMsg | echo join(reports, "\n") | echohl None
    return
  endif
  let view = winsaveview()
  " Added behind the lines first, so that a whole buffer leaves no empty line.
  call append(a:last, out)
  silent execute a:first . ',' . a:last . 'delete _'
  call winrestview(view)
  call s:report(s:items(reports, a:first, a:first + len(out) - 1, a:args !~# '--pre'))
endfunction

function! s:check() abort
  let [status, out, reports] = s:run('--post', 1, line('$'))
  call s:report(s:items(reports, 1, line('$'), 0))
endfunction

command! -range=% -bar QuilloReflow call s:filter('--reflow', <line1>, <line2>)
command! -range=% -bar QuilloPost call s:filter('--post', <line1>, <line2>)
command! -range=% -bar QuilloPre call s:filter('--pre', <line1>, <line2>)
command! -bar QuilloCheck call s:check()

function! s:mail() abort
  if get(g:, 'quillo_no_formatprg', 0)
    return
  endif
  " Reports would land in the text: gq leaves them to :QuilloCheck.
  let &l:formatprg = s:program() . ' --reflow 2>/dev/null'
endfunction

augroup quillo
  autocmd!
  autocmd FileType mail call s:mail()
augroup END
