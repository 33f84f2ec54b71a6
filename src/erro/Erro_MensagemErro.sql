select pkg_erro.mensagem_erro(:1) mensagem
