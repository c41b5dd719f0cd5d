;;; emacs_test.el --- quillo.el in a real Emacs  -*- lexical-binding: t -*-
;; Run as: emacs --batch -Q -l quillo.el -l emacs_test.el, with $QUILLO
;; naming the program.  Exits 1 on the first failure.

(setq quillo-program (getenv "QUILLO"))

(defun quillo-test--expect (what expected actual)
  (unless (equal expected actual)
    (message "FAIL %s:\n expected %S\n      got %S" what expected actual)
    (kill-emacs 1)))

(defun quillo-test--overfull (text width)
  "The lines of TEXT wider than WIDTH, but for a line that ends in a hanging
。、」 and overhangs by that character alone."
  (seq-remove (lambda (line)
                (let ((last (and (> (length line) 0) (aref line (1- (length line))))))
                  (<= (string-width line)
                      (+ width (if (memq last '(?。 ?、 ?」)) (char-width last) 0)))))
              (split-string text "\n")))

(defun quillo-test--widest (text)
  (apply #'max (mapcar #'string-width (split-string text "\n"))))

;; A sentence a mailer wrapped at 70 columns: lines of 68 columns behind "> ".
(defconst quillo-test--sentence
  (concat "来週の打ち合わせの件です。会議室は三階の第二会議室を予約しました。"
          "資料は前日までにお送りしますので、「議題」の欄をご確認ください。"
          "ご不明な点があれば、いつでもご連絡ください。よろしくお願いします。"))
(defconst quillo-test--wrapped
  (let ((s quillo-test--sentence) lines)
    (while (> (length s) 34)
      (push (concat "> " (substring s 0 34)) lines)
      (setq s (substring s 34)))
    (mapconcat #'identity (nreverse (cons (concat "> " s) lines)) "\n")))

;; A region of a mail being written is post-processed in place; the text
;; around it stays. Its report is in *quillo*, at the region's line (the
;; region now ends at line 3), and `next-error' jumps there.
(let ((file (make-temp-file "quillo-test" nil ".txt")))
  (with-temp-file file
    (insert "before\n@setv(rp,10)\nあいうえおかきくけこ\n@incn(none)\nafter\n"))
  (let ((coding-system-for-read 'utf-8-unix))
    (find-file file))
  (goto-char (point-min))
  (forward-line 1)
  (let ((start (point)))
    (forward-line 3)
    (quillo-post-region start (point)))
  (quillo-test--expect "post region" "before\nあいうえお\nかきくけこ\nafter\n" (buffer-string))
  (with-current-buffer "*quillo*"
    (quillo-test--expect "report" t
                         (and (string-match-p (concat "\n" (regexp-quote (file-name-nondirectory file))
                                                      ":3: warning: @incn")
                                              (buffer-string))
                              t)))
  (goto-char (point-min))
  (next-error)
  (quillo-test--expect "next-error buffer" file (buffer-file-name))
  (quillo-test--expect "next-error line" 3 (line-number-at-pos))
  (set-buffer-modified-p nil)
  (kill-buffer)
  (delete-file file))

;; A quoted paragraph another mailer wrapped is re-filled at its depth.
(with-temp-buffer
  (insert "> > quoted twice and wrapped by another mailer at a narrow\n> > column, in English.\n")
  (quillo-reflow-region (point-min) (point-max))
  (quillo-test--expect "reflow region"
                       "> > quoted twice and wrapped by another mailer at a narrow column, in\n> > English.\n"
                       (buffer-string)))

;; Pre-processing a received mail.
(with-temp-buffer
  (insert "> 了解です。\n本文\n")
  (quillo-pre-region (point-min) (point-max))
  (quillo-test--expect "pre region" "@~2\n了解です。\n@~1\n本文\n" (buffer-string)))

;; The filling commands fill at `fill-column': a quoted paragraph re-filled,
;; a long line post-processed; every line within 50 columns but for a
;; hanging mark, the widest near 50, and no character lost.
(dolist (run `((quillo-reflow-region ,quillo-test--wrapped "^> \\|\n")
               (quillo-post-region ,quillo-test--sentence "\n")))
  (with-temp-buffer
    (setq fill-column 50)
    (insert (nth 1 run) "\n")
    (funcall (car run) (point-min) (point-max))
    (let ((text (string-trim-right (buffer-string) "\n")))
      (quillo-test--expect (format "%s: overfull lines" (car run)) nil (quillo-test--overfull text 50))
      (quillo-test--expect (format "%s: filled near 50" (car run)) t (> (quillo-test--widest text) 44))
      (quillo-test--expect (format "%s: text kept" (car run)) quillo-test--sentence
                           (replace-regexp-in-string (nth 2 run) "" text)))))

;; A run that fails changes nothing.
(with-temp-buffer
  (insert "text\n")
  (let ((quillo-program "/nonexistent/quillo"))
    (quillo-test--expect "missing program" t
                         (condition-case nil (progn (quillo-post-region (point-min) (point-max)) nil)
                           (error t))))
  (quillo-test--expect "unchanged" "text\n" (buffer-string)))

;; The reports of a file run, read by compilation mode's own rules (without
;; the pattern quillo.el adds).
(with-temp-buffer
  (insert "reply.mpp:12: warning: 行長が許容範囲を超えました (output line 14)\n")
  (compilation-mode)
  (setq-local compilation-error-regexp-alist (remq 'quillo compilation-error-regexp-alist))
  (compilation--ensure-parse (point-max))
  (let* ((message (get-text-property (point-min) 'compilation-message))
         (loc (and message (compilation--message->loc message))))
    (quillo-test--expect "file run line" 12 (cadr loc))
    (quillo-test--expect "file run file" "reply.mpp" (caar (compilation--loc->file-struct loc)))))

(message "emacs: all passed")
(kill-emacs 0)
